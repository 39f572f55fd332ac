#include "app/MeasurementTable.h"

#include "app/WidgetHelpers.h"
#include "interaction/Overlay.h"
#include "view/QtColour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velundia {

namespace {
constexpr int Columns = 5;
}  // namespace

// A tool window of the main window, as a palette is: it stays above it, also after a click there.
MeasurementTable::MeasurementTable(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("MeasurementTable"));
    setWindowTitle(QCoreApplication::translate("MeasurementTable", "Measurements"));
    RateLabel = named(new QLabel(this), "RateLabel");
    RateLabel->setWordWrap(true);
    Readings = named(new QTableWidget(0, Columns, this), "Readings");
    Readings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Readings->setSelectionMode(QAbstractItemView::NoSelection);
    Readings->verticalHeader()->setVisible(false);
    Readings->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    CopyButton = named(new QPushButton(QCoreApplication::translate("MeasurementTable", "Copy measurements"), this),
                       "CopyButton");
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        if (copy_) copy_();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RateLabel);
    layout->addWidget(Readings);
    layout->addLayout(buttons);
    resize(420, 360);
}

void MeasurementTable::showReadings(const std::vector<MeasurementReading>& readings, const SamplingRate& rate,
                                    const std::vector<Colour>& markColours) {
    const QString rateText = QString::fromStdString(samplingRateText(rate.milliPerSecond));
    RateLabel->setText(
        rate.assumed() ? QString::fromStdString(samplingRateNote(rate))
                       : QCoreApplication::translate("MeasurementTable", "Sampling rate: %1 per second").arg(rateText));
    // Every column that depends on the rate carries the mark while it is assumed.
    const QString mark = rate.assumed() ? QCoreApplication::translate("MeasurementTable", "\n(assumed)") : QString();
    Readings->setHorizontalHeaderLabels({QCoreApplication::translate("MeasurementTable", "#"),
                                         QCoreApplication::translate("MeasurementTable", "samples"),
                                         QCoreApplication::translate("MeasurementTable", "ms") + mark,
                                         QCoreApplication::translate("MeasurementTable", "bpm") + mark,
                                         QCoreApplication::translate("MeasurementTable", "start_s") + mark});

    Readings->setRowCount(static_cast<int>(readings.size()));
    for (std::size_t row = 0; row < readings.size(); ++row) {
        const MeasurementReading& r = readings[row];
        const QString cells[Columns] = {QString::number(r.number), QString::number(r.samples),
                                        QString::fromStdString(r.milliseconds),
                                        QString::fromStdString(r.beatsPerMinute),
                                        QString::fromStdString(r.startSeconds)};
        const Colour pen = row < markColours.size() ? markColours[row] : OverlayBlue;
        const bool highlighted = pen != OverlayBlue;
        for (int column = 0; column < Columns; ++column) {
            QTableWidgetItem* item = Readings->item(static_cast<int>(row), column);
            if (!item) {
                item = new QTableWidgetItem;
                Readings->setItem(static_cast<int>(row), column, item);
            }
            item->setText(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setBackground(highlighted ? QBrush(toQColor(pen)) : QBrush());
            item->setForeground(highlighted ? QBrush(Qt::white) : QBrush());
        }
    }
}

}  // namespace velundia
