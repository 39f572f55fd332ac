/*
 * Shows the measurement readings in an editable table with a Keep button on each row, and hands
 * the user's changes to callbacks. showReadings refills the rows in place, reusing cells and
 * buttons. It sets filling_ so that the itemChanged signals its own writes raise are not taken as
 * edits. itemEdited then forwards only user edits of the Label and March columns. A right-click
 * menu offers the same changes plus fixed label names. Each callback is checked before it is
 * called, so an unset one makes its control do nothing.
 */
#include "app/MeasurementTable.h"

#include "app/WidgetHelpers.h"
#include "interaction/Overlay.h"
#include "readings/IntervalLabels.h"
#include "view/QtColour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velundia {

namespace {
// The readings as copied, then the march box and the Keep button.
enum Column { Number, Samples, Ms, Bpm, Start, Label, Lead, StartMv, EndMv, PeakMv, March, Keep, Columns };
}  // namespace

// A tool window of the main window, as a palette is: it stays above it, also after a click there.
MeasurementTable::MeasurementTable(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("MeasurementTable"));
    setWindowTitle(QCoreApplication::translate("MeasurementTable", "Measurements"));
    RateLabel = named(new QLabel(this), "RateLabel");
    RateLabel->setWordWrap(true);
    // Columns counts every enum entry before it, so Keep is the last column and holds a button,
    // not text.
    Readings = named(new QTableWidget(0, Columns, this), "Readings");
    // Only items flagged editable, that is the Label cells, can actually be edited.
    Readings->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Readings->setSelectionMode(QAbstractItemView::NoSelection);
    Readings->verticalHeader()->setVisible(false);
    Readings->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Readings->setContextMenuPolicy(Qt::CustomContextMenu);
    // itemChanged also fires for the fill's own setText and setCheckState calls; itemEdited
    // filters those out by filling_.
    connect(Readings, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { itemEdited(item); });
    connect(Readings, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) { rowMenu(at); });
    CopyButton = named(new QPushButton(QCoreApplication::translate("MeasurementTable", "Copy measurements"), this),
                       "CopyButton");
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        if (copy_) copy_();
    });
    CopyReadingsButton = named(new QPushButton(QCoreApplication::translate("MeasurementTable", "Copy readings"), this),
                               "CopyReadingsButton");
    connect(CopyReadingsButton, &QPushButton::clicked, this, [this] {
        if (copyReadings) copyReadings();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyReadingsButton);
    buttons->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RateLabel);
    layout->addWidget(Readings);
    layout->addLayout(buttons);
    resize(760, 360);
}

void MeasurementTable::showReadings(const std::vector<MeasurementReading>& readings, const SamplingRate& rate,
                                    const std::vector<Colour>& markColours) {
    // Set for the whole fill; every change below happens with it on.
    filling_ = true;
    const QString rateText = QString::fromStdString(samplingRateText(rate.milliPerSecond));
    RateLabel->setText(
        rate.assumed() ? QString::fromStdString(samplingRateNote(rate))
                       : QCoreApplication::translate("MeasurementTable", "Sampling rate: %1 per second").arg(rateText));
    // Every column that depends on the rate carries the mark while it is assumed.
    const QString mark = rate.assumed() ? QCoreApplication::translate("MeasurementTable", "\n(assumed)") : QString();
    // Words for the reader; the copied table keeps its column names ("start_s", "pp_mV").
    Readings->setHorizontalHeaderLabels(
        {QCoreApplication::translate("MeasurementTable", "#"),
         QCoreApplication::translate("MeasurementTable", "Samples"),
         QCoreApplication::translate("MeasurementTable", "ms") + mark,
         QCoreApplication::translate("MeasurementTable", "bpm") + mark,
         QCoreApplication::translate("MeasurementTable", "Start (s)") + mark,
         QCoreApplication::translate("MeasurementTable", "Label"),
         QCoreApplication::translate("MeasurementTable", "lead"),  // as the window says it
         QCoreApplication::translate("MeasurementTable", "Start (mV)"),
         QCoreApplication::translate("MeasurementTable", "End (mV)"),
         QCoreApplication::translate("MeasurementTable", "Peak-to-peak (mV)"),
         QCoreApplication::translate("MeasurementTable", "March"),
         QCoreApplication::translate("MeasurementTable", "Keep")});

    // Rows kept from the last fill keep their items and Keep buttons; rows beyond the new count go
    // with theirs.
    Readings->setRowCount(static_cast<int>(readings.size()));
    for (std::size_t row = 0; row < readings.size(); ++row) {
        const MeasurementReading& r = readings[row];
        const int at = static_cast<int>(row);
        // Example: startSeconds "1.200" and madeIn "x" give "1.200 (x)". An empty madeIn adds
        // nothing.
        const std::string start = r.startSeconds + (r.madeIn.empty() ? "" : " (" + r.madeIn + ")");
        // One text per column before Keep. March shows only a check box, so its text is empty.
        const QString cells[Keep] = {QString::number(r.number),
                                     QString::number(r.samples),
                                     QString::fromStdString(r.milliseconds),
                                     QString::fromStdString(r.beatsPerMinute),
                                     QString::fromStdString(start),
                                     QString::fromStdString(r.label),
                                     QString::fromStdString(r.lead),
                                     QString::fromStdString(r.startMillivolts),
                                     QString::fromStdString(r.endMillivolts),
                                     QString::fromStdString(r.peakToPeakMillivolts),
                                     QString()};
        // A row without a colour, or with OverlayBlue, is drawn plain. Any other colour fills its
        // cells, with white text.
        const Colour pen = row < markColours.size() ? markColours[row] : OverlayBlue;
        const bool highlighted = pen != OverlayBlue;
        for (int column = 0; column < Keep; ++column) {
            QTableWidgetItem* item = Readings->item(at, column);
            // Cells are made once. Their flags, editable for Label and checkable for March, are
            // set only then.
            if (!item) {
                item = new QTableWidgetItem;
                Qt::ItemFlags flags = Qt::ItemIsEnabled;
                if (column == Label) flags |= Qt::ItemIsEditable;
                if (column == March) flags |= Qt::ItemIsUserCheckable;
                item->setFlags(flags);
                Readings->setItem(at, column, item);
            }
            // A label being typed stays as typed until it is entered.
            if (item->text() != cells[column]) item->setText(cells[column]);
            // The mark is reset from the reading on each fill, also after the user's click.
            if (column == March) item->setCheckState(r.marching ? Qt::Checked : Qt::Unchecked);
            // Label and lead read left-aligned; the numbers read right-aligned.
            item->setTextAlignment((column == Label || column == Lead ? Qt::AlignLeft : Qt::AlignRight) |
                                   Qt::AlignVCenter);
            item->setBackground(highlighted ? QBrush(toQColor(pen)) : QBrush());
            item->setForeground(highlighted ? QBrush(Qt::white) : QBrush());
        }
        // Made once per row. Later fills leave it in place, so its click cannot rest on a captured
        // row number.
        if (!Readings->cellWidget(at, Keep)) {
            auto* button = new QPushButton(QCoreApplication::translate("MeasurementTable", "Keep"), Readings);
            button->setObjectName(QStringLiteral("KeepButton"));
            button->setToolTip(QCoreApplication::translate(
                "MeasurementTable", "Keep this measurement as an interval of the recording (listed with the markers)"));
            connect(button, &QPushButton::clicked, this, [this, button] {
                // The row the button stands in now.
                for (int shownRow = 0; shownRow < Readings->rowCount(); ++shownRow)
                    if (Readings->cellWidget(shownRow, Keep) == button && keep) keep(shownRow);
            });
            Readings->setCellWidget(at, Keep, button);
        }
    }
    filling_ = false;
}

void MeasurementTable::itemEdited(QTableWidgetItem* item) {
    // Edits raised by the fill itself, or a null item, are dropped.
    if (filling_ || !item) return;
    if (item->column() == Label && labelChanged) labelChanged(item->row(), item->text());
    // March cells are checkable, not editable, so a click on the box arrives here as itemChanged.
    if (item->column() == March && marchingChanged) marchingChanged(item->row(), item->checkState() == Qt::Checked);
}

void MeasurementTable::rowMenu(const QPoint& at) {
    // rowAt gives -1 below the last row, where no menu opens.
    const int row = Readings->rowAt(at.y());
    if (row < 0) return;
    QMenu menu(this);
    QMenu* labels = menu.addMenu(QCoreApplication::translate("MeasurementTable", "Label"));
    for (const std::string& name : intervalLabelNames()) {
        const QString text = QString::fromStdString(name);
        // row and the name are captured by value when the menu is built.
        labels->addAction(text, this, [this, row, text] {
            if (labelChanged) labelChanged(row, text);
        });
    }
    labels->addSeparator();
    labels->addAction(QCoreApplication::translate("MeasurementTable", "Other..."), this, [this, row] {
        bool ok = false;
        // Starts from the row's current label. A cancel leaves ok false and sends nothing.
        const QString text = QInputDialog::getText(this, QCoreApplication::translate("MeasurementTable", "Label"),
                                                   QCoreApplication::translate("MeasurementTable", "Label:"),
                                                   QLineEdit::Normal, Readings->item(row, Label)->text(), &ok);
        if (ok && labelChanged) labelChanged(row, text);
    });
    labels->addAction(QCoreApplication::translate("MeasurementTable", "None"), this, [this, row] {
        // None sends an empty label.
        if (labelChanged) labelChanged(row, QString());
    });
    QAction* march = menu.addAction(QCoreApplication::translate("MeasurementTable", "March"));
    march->setCheckable(true);
    // Checked before the connect, so setting the start state raises no toggled call.
    march->setChecked(Readings->item(row, March)->checkState() == Qt::Checked);
    connect(march, &QAction::toggled, this, [this, row](bool on) {
        if (marchingChanged) marchingChanged(row, on);
    });
    menu.addAction(QCoreApplication::translate("MeasurementTable", "Keep"), this, [this, row] {
        if (keep) keep(row);
    });
    // exec blocks until the menu closes. The menu and its actions are local and end with this
    // call.
    menu.exec(Readings->viewport()->mapToGlobal(at));
}

}  // namespace velundia
