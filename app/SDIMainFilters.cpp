// Display filters in the window: Tool, Filters..., and the shown values after every load of a
// section. The filters themselves (filter/DisplayFilters) keep one setting per file channel.
#include "app/SDIMain.h"

#include "app/ClickLabel.h"
#include "app/Dialogs.h"
#include "app/FiltersDialog.h"
#include "view/DisplaySlots.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QListWidgetItem>

namespace velundia {

namespace {

// Channel-table text is read as Latin-1 and trimmed of surrounding spaces, so padded table fields
// show without their padding in the dialog rows.
QString fileText(const std::string& text) { return QString::fromLatin1(text.c_str()).trimmed(); }

// An empty description gives an empty QString, which clears a tooltip instead of leaving an old
// "Filtered:" hint on a lead that is no longer filtered.
QString filteredHint(const std::string& filter) {
    return filter.empty() ? QString()
                          : QCoreApplication::translate("Hint", "Filtered: %1").arg(QString::fromStdString(filter));
}

}  // namespace

// The leads are marked whether or not applying succeeded, so the marks follow the session's filter
// state even after a failure.
void TSDIAppForm::applyDisplayFilters() {
    std::string error;
    const bool ok = session_.applyFilters(error);
    markFilteredLeads();
    if (!ok) sayFiltersFailed(error);
}

// This marks the leads again itself, so a caller that only reports the error still leaves the
// marks matching the filters.
void TSDIAppForm::sayFiltersFailed(const std::string& error) {
    markFilteredLeads();
    dialogs_->showMessage(
        this, QMessageBox::Warning, QCoreApplication::translate("Message", "Filters"),
        QCoreApplication::translate("Message", "The filters are off: the recording cannot be read around the section: %1")
            .arg(QString::fromStdString(error)));
}

// A channel outside the loaded recording, such as -1 for a label with no shown lead, gives empty
// text. Otherwise the filter is looked up through fileChannel, because filters are kept per file
// channel and not per window position.
std::string TSDIAppForm::leadFilterText(int channel) const {
    const Recording& recording = session_.recording();
    if (channel < 0 || channel >= recording.channelCount) return {};
    return filterDescription(session_.filters().filter(recording.fileChannel[static_cast<std::size_t>(channel)]));
}

// The lead list's tooltips and the lead labels say which leads are filtered; with every filter
// off nothing is touched, so the window looks as it always has.
void TSDIAppForm::markFilteredLeads() {
    const Recording& recording = session_.recording();
    // displayFiltersMarked_ records whether the last pass left marks. When every filter is
    // switched off, one more pass runs to clear them, and after that the early return leaves the
    // window untouched.
    if (!session_.filtersShown() && !displayFiltersMarked_) return;
    // The loop is bounded by both the list's count and channelCount, so neither the list nor the
    // recording is read past its end.
    for (int channel = 0; channel < CheckListBox1->count() && channel < recording.channelCount; ++channel) {
        CheckListBox1->item(channel)->setToolTip(filteredHint(leadFilterText(channel)));
    }
    // This gives the channel at each label slot, at most LabelE.size() of them. Labels past the
    // shown leads get -1 and so get empty text.
    const std::vector<int> placed =
        shownChannels(session_.leads(), static_cast<int>(LabelE.size()), recording.channelCount);
    for (std::size_t i = 0; i < LabelE.size(); ++i) {
        ClickLabel* label = LabelE[i];
        const int channel = i < placed.size() ? placed[i] : -1;
        const std::string text = leadFilterText(channel);
        QString caption = label->text();
        // Any old " ~" suffix is cut off before it is decided again, so repeated passes never
        // stack marks. For example, "V1 ~" becomes "V1" and gets " ~" back only if V1 is still
        // filtered.
        const int mark = caption.indexOf(QStringLiteral(" ~"));
        if (mark >= 0) caption.truncate(mark);
        label->setText(text.empty() ? caption : caption + QStringLiteral(" ~"));
        label->setToolTip(filteredHint(text));
    }
    displayFiltersMarked_ = session_.filtersShown();
}

void TSDIAppForm::FiltersClick(QObject*) {
    if (!session_.isOpen()) {
        dialogs_->showMessage(this, QMessageBox::Information, QCoreApplication::translate("Message", "Filters"),
                              QCoreApplication::translate("Message", "Open a recording first."));
        return;
    }
    // The rate is read once and used for both the dialog and every setFilter call, so each filter
    // is built at the rate the dialog showed.
    const double rate = session_.filterRate();
    const Recording& recording = session_.recording();
    std::vector<FilterRow> rows;
    // Passing channelCount as the slot limit lists every shown channel, in display order.
    for (const int channel : shownChannels(session_.leads(), recording.channelCount, recording.channelCount)) {
        const auto file = static_cast<std::size_t>(recording.fileChannel[static_cast<std::size_t>(channel)]);
        const ChannelTable& table = recording.channelTable;
        rows.push_back({static_cast<int>(file), fileText(table.leadName(channel)),
                        QCoreApplication::translate("Dialog", "HPF %1  LPF %2")
                            .arg(fileText(table.cell(ChannelColumn::HighPass, channel + 1)),
                                 fileText(table.cell(ChannelColumn::LowPass, channel + 1))),
                        session_.filters().filter(static_cast<int>(file))});
    }
    // editFilters changes rows in place. A false result means nothing is set and nothing is
    // redrawn.
    if (!editFilters(this, rows, rate)) return;
    for (const FilterRow& row : rows) {
        std::string why;
        // Setting stops at the first row that fails. Rows before it stay set, and both applying
        // the filters and the redraw are skipped.
        if (!session_.filters().setFilter(row.fileChannel, row.filter, rate, why)) {
            dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Filters"),
                                  QCoreApplication::translate("Message", "%1: the filter cannot be made: %2")
                                      .arg(row.lead, QString::fromStdString(why)));
            return;
        }
    }
    // Filters are applied before the redraw, so the traces and overview are drawn from the newly
    // filtered values.
    applyDisplayFilters();
    redraw({DrawStep::Traces, DrawStep::Overlay, DrawStep::Overview, DrawStep::Frame, DrawStep::Labels});
}

}  // namespace velundia
