/*
 * Builds and runs the modal Filters dialog: a table with one row per shown lead, whose combo boxes
 * hold the high-pass, low-pass, notch and mode, plus buttons that fill rows from presets, the
 * mains notch, the lead names, or all off. Every change to a box re-describes its row through
 * filterPossible and filterDescription at the dialog's sample rate. On OK, takeRows checks every
 * row and only then writes the filters back into the caller's rows; Cancel leaves them untouched.
 * nyquistOff_ keeps, per row, a preset low-pass that was left off at this rate.
 */
#include "app/FiltersDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace velundia {

namespace {

// Columns follows the last real column, so it is the table's column count; the order must match
// the header labels given in the constructor.
enum Column { Lead, Recorded, HighPass, LowPass, Notch, Mode, Shown, Columns };

// The dialog's texts are made each time it opens, in the language the window speaks then.
QString text(const char* source) { return QCoreApplication::translate("Dialog", source); }

// A cut-off that is off, as the boxes show it.
QString offText() { return text(QT_TRANSLATE_NOOP("Dialog", "off")); }

// The presets' names (filter/FilterDesign) as the dialog's buttons show them.
[[maybe_unused]] constexpr const char* PresetNames[] = {
    QT_TRANSLATE_NOOP("Dialog", "surface diagnostic 0.05-150 Hz"),
    QT_TRANSLATE_NOOP("Dialog", "surface monitor 0.5-40 Hz"),
    QT_TRANSLATE_NOOP("Dialog", "intracardiac bipolar 30-500 Hz"),
    QT_TRANSLATE_NOOP("Dialog", "intracardiac unipolar 0.05-500 Hz"),
};

// Zero and negative values both show as the translated off text.
QString hertz(double value) { return value > 0 ? QString::fromStdString(hertzText(value)) : offText(); }

// "off" (in either language, or nothing) is 0; a number in hertz; anything else is not a number.
double cutoffOf(const QString& text) {
    // Case is ignored and a "Hz" unit is dropped: " 0.5 Hz " becomes "0.5", giving 0.5; "OFF"
    // gives 0; "3x" gives NaN.
    const QString t = text.trimmed().toLower().remove(QStringLiteral("hz")).trimmed();
    if (t.isEmpty() || t == QStringLiteral("off") || t == offText().toLower()) return 0;
    bool ok = false;
    // The C locale reads a dot as the decimal point whatever the window's language, so "0,5" is
    // not a number here.
    const double value = QLocale::c().toDouble(t, &ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

class FiltersDialog : public QDialog {
public:
    // rows is held by reference and written only by takeRows on OK, so the dialog must not outlive
    // it; editFilters keeps it on the stack.
    FiltersDialog(QWidget* parent, std::vector<FilterRow>& rows, double rate)
        : QDialog(parent), rows_(rows), rate_(rate) {
        setObjectName(QStringLiteral("FiltersDialog"));
        setWindowTitle(text(QT_TRANSLATE_NOOP("Dialog", "Filters")));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text(QT_TRANSLATE_NOOP("Dialog",
                                                            "Display filters of the shown leads (%1 samples a second). "
                                                            "They change what is shown, printed and exported as shown, "
                                                            "never the recording."))
                                         .arg(QString::fromStdString(hertzText(rate))),
                                     this));
        table_ = new QTableWidget(static_cast<int>(rows.size()), Columns, this);
        table_->setObjectName(QStringLiteral("FilterTable"));
        table_->setHorizontalHeaderLabels(
            {text(QT_TRANSLATE_NOOP("Dialog", "Lead")), text(QT_TRANSLATE_NOOP("Dialog", "Recorded")),
             text(QT_TRANSLATE_NOOP("Dialog", "High-pass Hz")), text(QT_TRANSLATE_NOOP("Dialog", "Low-pass Hz")),
             text(QT_TRANSLATE_NOOP("Dialog", "Notch Hz")), text(QT_TRANSLATE_NOOP("Dialog", "Mode")),
             text(QT_TRANSLATE_NOOP("Dialog", "Shown as"))});
        table_->verticalHeader()->hide();
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Rows are built in order, because buildRow appends each row's entry to nyquistOff_ and
        // that entry is then found by its index r.
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) buildRow(r);
        table_->resizeColumnsToContents();
        table_->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(table_);

        auto* presets = new QHBoxLayout;
        presets->addWidget(new QLabel(text(QT_TRANSLATE_NOOP("Dialog", "Preset for the selected leads (all when none is):")), this));
        int k = 0;
        for (const FilterPreset& preset : filterPresets()) {
            auto* button = new QPushButton(text(preset.name), this);
            button->setObjectName(QStringLiteral("FilterPreset%1").arg(k++));
            // Each preset fills the selected rows, or every row when none is selected, and places
            // the notch chosen in the mains box.
            connect(button, &QPushButton::clicked, this, [this, &preset] { applyPreset(preset, false); });
            presets->addWidget(button);
        }
        layout->addLayout(presets);
        // The mains notch: what the presets put where they usually have one, and one action that
        // sets it on every chosen lead. Off at start unless the leads already carry a notch.
        auto* mainsRow = new QHBoxLayout;
        mainsRow->addWidget(new QLabel(text(QT_TRANSLATE_NOOP("Dialog", "Mains notch with the presets:")), this));
        mains_ = new QComboBox(this);
        mains_->setObjectName(QStringLiteral("FilterMains"));
        mains_->addItems({offText(), QStringLiteral("50"), QStringLiteral("60")});
        mains_->setCurrentText(hertz(notchMostRowsHave()));
        mainsRow->addWidget(mains_);
        auto* notchAll = new QPushButton(
            text(QT_TRANSLATE_NOOP("Dialog", "Set this notch on the selected leads (all when none is)")), this);
        notchAll->setObjectName(QStringLiteral("FilterNotchAll"));
        connect(notchAll, &QPushButton::clicked, this, [this] {
            // The notch boxes and the mains box hold the same three texts, so the text chosen in
            // one selects the matching item in the other.
            for (int r : chosenRows()) box(r, Notch)->setCurrentText(mains_->currentText());
        });
        mainsRow->addWidget(notchAll);
        mainsRow->addStretch();
        layout->addLayout(mainsRow);
        auto* standard = new QPushButton(
            text(QT_TRANSLATE_NOOP("Dialog",
                                   "Surface diagnostic for the twelve standard leads, intracardiac bipolar for the others")),
            this);
        standard->setObjectName(QStringLiteral("FilterStandardPreset"));
        connect(standard, &QPushButton::clicked, this, [this] { applyByName(); });
        auto* off = new QPushButton(text(QT_TRANSLATE_NOOP("Dialog", "All off")), this);
        off->setObjectName(QStringLiteral("FilterAllOff"));
        connect(off, &QPushButton::clicked, this, [this] {
            // Unlike the presets, this ignores the selection and clears every row.
            for (int r = 0; r < table_->rowCount(); ++r) setRow(r, LeadFilter{});
        });
        auto* more = new QHBoxLayout;
        more->addWidget(standard);
        more->addWidget(off);
        more->addStretch();
        layout->addLayout(more);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            // When takeRows refuses a row, accept is not called and the dialog stays open for a
            // correction.
            if (takeRows()) accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        resize(900, 480);
    }

private:
    QComboBox* combo(int r, int column, const QStringList& items, bool editable) {
        auto* box = new QComboBox(table_);
        box->setEditable(editable);
        box->addItems(items);
        if (editable) {
            // What is typed is the value: the standard values stand in the list, none is completed
            // from a first digit ("3" stays 3 Hz), and nothing typed joins the list.
            box->setCompleter(nullptr);
            box->setInsertPolicy(QComboBox::NoInsert);
        }
        table_->setCellWidget(r, column, box);
        // r is captured by value; no rows are added or removed after construction, so the index
        // stays valid.
        connect(box, &QComboBox::currentTextChanged, this, [this, r] { describe(r); });
        return box;
    }

    void buildRow(int r) {
        const FilterRow& row = rows_[static_cast<std::size_t>(r)];
        table_->setItem(r, Lead, new QTableWidgetItem(row.lead));
        table_->setItem(r, Recorded, new QTableWidgetItem(row.recorded));
        // Lead and Recorded cells can be selected, which is what chosenRows reads, but not edited.
        for (int c : {Lead, Recorded}) table_->item(r, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        combo(r, HighPass, {offText(), "0.05", "0.5", "1", "5", "30"}, true);
        combo(r, LowPass, {offText(), "40", "100", "150", "250", "300", "500"}, true);
        combo(r, Notch, {offText(), "50", "60"}, false);
        combo(r, Mode, {text(QT_TRANSLATE_NOOP("Dialog", "zero-phase")), text(QT_TRANSLATE_NOOP("Dialog", "causal"))},
              false);
        table_->setItem(r, Shown, new QTableWidgetItem);
        table_->item(r, Shown)->setFlags(Qt::ItemIsEnabled);
        // Pushed only after all the row's combo boxes exist; describe returns early until then, so
        // it never indexes a missing entry.
        nyquistOff_.push_back(row.filter.lowPassAboveNyquist ? row.filter.droppedLowPass : 0);
        setRow(r, row.filter);
    }

    QComboBox* box(int r, int column) const { return static_cast<QComboBox*>(table_->cellWidget(r, column)); }

    void setRow(int r, const LeadFilter& f) {
        // Cleared first because each box change below fires describe, which would otherwise mix
        // the old dropped low-pass into the new filter; the value is restored from f afterwards.
        nyquistOff_[static_cast<std::size_t>(r)] = 0;
        box(r, HighPass)->setCurrentText(hertz(f.highPass));
        box(r, LowPass)->setCurrentText(hertz(f.lowPass));
        box(r, Notch)->setCurrentText(hertz(f.notch));
        box(r, Mode)->setCurrentIndex(f.mode == FilterMode::Causal ? 1 : 0);
        nyquistOff_[static_cast<std::size_t>(r)] = f.lowPassAboveNyquist ? f.droppedLowPass : 0;
        describe(r);
    }

    LeadFilter rowFilter(int r) const {
        LeadFilter f;
        f.highPass = cutoffOf(box(r, HighPass)->currentText());
        f.lowPass = cutoffOf(box(r, LowPass)->currentText());
        f.notch = cutoffOf(box(r, Notch)->currentText());
        f.mode = box(r, Mode)->currentIndex() == 1 ? FilterMode::Causal : FilterMode::ZeroPhase;
        // The dropped low-pass is carried only while the low-pass box is off; a typed cut-off
        // replaces it.
        f.lowPassAboveNyquist = f.lowPass == 0 && nyquistOff_[static_cast<std::size_t>(r)] > 0;
        f.droppedLowPass = f.lowPassAboveNyquist ? nyquistOff_[static_cast<std::size_t>(r)] : 0;
        return f;
    }

    void describe(int r) {
        // While buildRow is still adding combo boxes, addItems already fires currentTextChanged;
        // this guard skips those early calls before the Shown cell exists.
        if (!table_->item(r, Shown) || !box(r, Mode)) return;
        // A low-pass the user sets forgets the one the preset dropped, so it does not come back
        // when the box is later turned off.
        if (box(r, LowPass) && cutoffOf(box(r, LowPass)->currentText()) != 0)
            nyquistOff_[static_cast<std::size_t>(r)] = 0;
        const LeadFilter f = rowFilter(r);
        std::string why;
        const bool possible = filterPossible(f, rate_, why);
        const std::string shown = possible ? filterDescription(f) : std::string();
        table_->item(r, Shown)->setText(
            !possible      ? text(QT_TRANSLATE_NOOP("Dialog", "cannot be made: %1")).arg(QString::fromStdString(why))
            : shown.empty() ? text(QT_TRANSLATE_NOOP("Dialog", "as recorded"))
                            : QString::fromStdString(shown));
    }

    // With no selection, every row is chosen.
    std::vector<int> chosenRows() const {
        std::vector<int> chosen;
        for (const QModelIndex& index : table_->selectionModel()->selectedRows()) chosen.push_back(index.row());
        if (chosen.empty())
            for (int r = 0; r < table_->rowCount(); ++r) chosen.push_back(r);
        return chosen;
    }

    double mains() const { return cutoffOf(mains_->currentText()); }

    // The notch (50 or 60) that most rows carry, 0 when none carries one.
    double notchMostRowsHave() const {
        int fifty = 0, sixty = 0;
        for (const FilterRow& row : rows_) {
            fifty += row.filter.notch == 50 ? 1 : 0;
            sixty += row.filter.notch == 60 ? 1 : 0;
        }
        // Ties go to 50: three rows at 50 and three at 60 give 50; no notch anywhere gives 0,
        // which shows as off.
        return fifty == 0 && sixty == 0 ? 0 : fifty >= sixty ? 50 : 60;
    }

    void applyPreset(const FilterPreset& preset, bool) {
        // presetFilter gets the rate, so a low-pass that is too high for it can come back marked
        // lowPassAboveNyquist.
        for (int r : chosenRows()) setRow(r, presetFilter(preset, rate_, mains()));
    }

    void applyByName() {
        // Indexes 0 and 2 are used as surface diagnostic and intracardiac bipolar, as the button's
        // text says; reordering filterPresets would change this button.
        const FilterPreset& surface = filterPresets()[0];
        const FilterPreset& bipolar = filterPresets()[2];
        for (int r = 0; r < table_->rowCount(); ++r) {
            // The lead's name alone decides which preset a row gets, and the selection is ignored.
            const bool standard = isStandardLeadName(rows_[static_cast<std::size_t>(r)].lead.toStdString());
            setRow(r, presetFilter(standard ? surface : bipolar, rate_, mains()));
        }
    }

    // Checks every row before writing any, so a refusal leaves the caller's rows untouched.
    bool takeRows() {
        std::vector<LeadFilter> made;
        for (int r = 0; r < table_->rowCount(); ++r) {
            const LeadFilter f = rowFilter(r);
            std::string why;
            // Any cut-off that is not off is checked: a typed "3x" or "-5" is refused, not taken for off.
            const bool given = f.highPass != 0 || f.lowPass != 0 || f.notch != 0;
            if (given && !filterPossible(f, rate_, why)) {
                QMessageBox::warning(
                    this, QCoreApplication::translate("Message", "Filters"),
                    QCoreApplication::translate("Message", "%1: the filter cannot be made: %2")
                        .arg(rows_[static_cast<std::size_t>(r)].lead, QString::fromStdString(why)));
                return false;
            }
            made.push_back(f);
        }
        // made follows table row order, which is the order of rows_, so indexes match.
        for (std::size_t r = 0; r < made.size(); ++r) rows_[r].filter = made[r];
        return true;
    }

    std::vector<FilterRow>& rows_;
    double rate_;
    QTableWidget* table_ = nullptr;
    QComboBox* mains_ = nullptr;
    std::vector<double> nyquistOff_;  // the preset low-pass left off at this rate, 0: none
};

}  // namespace

bool editFilters(QWidget* parent, std::vector<FilterRow>& rows, double rate) {
    FiltersDialog dialog(parent, rows, rate);
    // Blocks until the dialog closes; the rows have changed only when this returns true.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace velundia
