// Display filters in the window: Tool, Filters..., the message when a section's filtered values
// cannot be made, and the marks of the filtered leads. The view session keeps the filters.
#include "app/WindowDisplayFilters.h"

#include "app/ClickLabel.h"
#include "app/Dialogs.h"
#include "app/TraceBoxTips.h"
#include "app/FiltersDialog.h"
#include "app/PictureBox.h"
#include "app/SDIMain.h"
#include "view/DisplaySlots.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSignalBlocker>

namespace velundia {

namespace {

// Channel-table texts are bytes: read as Latin-1 up to the first NUL, then trimmed of padding.
QString fileText(const std::string& text) { return QString::fromLatin1(text.c_str()).trimmed(); }

// An empty description gives a null string, which clears a tooltip instead of leaving a stale one.
QString filteredHint(const std::string& filter) {
    return filter.empty() ? QString()
                          : QCoreApplication::translate("Hint", "Filtered: %1").arg(QString::fromStdString(filter));
}

}  // namespace

WindowDisplayFilters::WindowDisplayFilters(TSDIAppForm& window, ViewSession& session)
    : window_(window), session_(session) {
    session_.filters().makeCheckpointsBeside(true);  // the reader jumps about a long recording
}

void WindowDisplayFilters::apply() {
    std::string error;
    // mark runs whether or not the filters applied, so the marks follow what the store now holds;
    // on failure sayFailed marks again before its modal message.
    const bool ok = session_.applyFilters(error);
    mark();
    if (!ok) sayFailed(error);
}

void WindowDisplayFilters::sayFailed(const std::string& error) {
    mark();
    window_.dialogs().showMessage(
        &window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Filters"),
        QCoreApplication::translate("Message", "The filters are off: the recording cannot be read around the section: %1")
            .arg(QString::fromStdString(error)));
}

std::string WindowDisplayFilters::leadFilterText(int channel) const {
    const Recording& recording = session_.recording();
    // An out-of-range channel, such as the -1 given to a label with no lead placed, yields no text
    // and so no mark.
    if (channel < 0 || channel >= recording.channelCount) return {};
    // Filters are keyed by file channel, so the shown channel is first mapped through
    // recording.fileChannel.
    return filterDescription(session_.filters().filter(recording.fileChannel[static_cast<std::size_t>(channel)]));
}

// The lead list's tooltips and the lead labels say which leads are filtered; with every filter
// off nothing is touched, so the window looks as it always has.
void WindowDisplayFilters::mark() {
    const Recording& recording = session_.recording();
    // Skips only when no filter is shown and no marks were left behind; once marked, one more pass
    // clears them, and marked_ then turns false.
    if (!session_.filtersShown() && !marked_) return;
    // The edge tips are installed once, on the first pass that gets past the early return, and
    // stay from then on.
    if (!edgeTips_) {
        TraceBoxTips::add(window_.traceBox(), [this](int x, int y) {
            return session_.filterEdgeTip(x, y, window_.currentControls());
        });
        edgeTips_ = true;
    }
    {
        // A tooltip is item data: the list would report it as an edit of the item, which selects
        // that lead and runs its check handling.
        const QSignalBlocker quiet(window_.CheckListBox1);
        // Bounded by both the list's rows and the recording's channels, whichever is fewer.
        for (int channel = 0; channel < window_.CheckListBox1->count() && channel < recording.channelCount; ++channel)
            window_.CheckListBox1->item(channel)->setToolTip(filteredHint(leadFilterText(channel)));
    }
    // Maps each lead-label slot to the channel it shows; slots beyond the returned list get -1.
    const std::vector<int> placed =
        shownChannels(session_.leads(), static_cast<int>(window_.LabelE.size()), recording.channelCount);
    for (std::size_t i = 0; i < window_.LabelE.size(); ++i) {
        ClickLabel* label = window_.LabelE[i];
        const int channel = i < placed.size() ? placed[i] : -1;
        const std::string text = leadFilterText(channel);
        QString caption = label->text();
        // Any earlier " ~" is cut off first so repeated passes do not stack marks: "II ~" becomes
        // "II", then "II ~" again only if still filtered.
        const int mark = caption.indexOf(QStringLiteral(" ~"));
        if (mark >= 0) caption.truncate(mark);
        label->setText(text.empty() ? caption : caption + QStringLiteral(" ~"));
        label->setToolTip(filteredHint(text));
    }
    marked_ = session_.filtersShown();
}

void WindowDisplayFilters::edit() {
    if (!session_.isOpen()) {
        window_.dialogs().showMessage(&window_, QMessageBox::Information,
                                      QCoreApplication::translate("Message", "Filters"),
                                      QCoreApplication::translate("Message", "Open a recording first."));
        return;
    }
    const double rate = session_.filterRate();
    const Recording& recording = session_.recording();
    std::vector<FilterRow> rows;
    // One row per shown lead, with the table's high- and low-pass cells for that lead (its column
    // at channel + 1) and the filter it has now.
    for (const int channel : shownChannels(session_.leads(), recording.channelCount, recording.channelCount)) {
        const auto file = static_cast<std::size_t>(recording.fileChannel[static_cast<std::size_t>(channel)]);
        const ChannelTable& table = recording.channelTable;
        rows.push_back({static_cast<int>(file), fileText(table.leadName(channel)),
                        QCoreApplication::translate("Dialog", "HPF %1  LPF %2")
                            .arg(fileText(table.cell(ChannelColumn::HighPass, channel + 1)),
                                 fileText(table.cell(ChannelColumn::LowPass, channel + 1))),
                        session_.filters().filter(static_cast<int>(file))});
    }
    // Cancelling the dialog leaves the store and the pictures as they were.
    if (!editFilters(&window_, rows, rate)) return;
    for (const FilterRow& row : rows) {
        std::string why;
        // Stops at the first row whose filter cannot be made, after its message, without applying
        // or redrawing.
        if (!session_.filters().setFilter(row.fileChannel, row.filter, rate, why)) {
            window_.dialogs().showMessage(&window_, QMessageBox::Warning,
                                          QCoreApplication::translate("Message", "Filters"),
                                          QCoreApplication::translate("Message", "%1: the filter cannot be made: %2")
                                              .arg(row.lead, QString::fromStdString(why)));
            return;
        }
    }
    apply();
    // Filtered values change the traces themselves, so every picture step is redrawn, not only the
    // overlay.
    window_.redraw({DrawStep::Traces, DrawStep::Overlay, DrawStep::Overview, DrawStep::Frame, DrawStep::Labels});
}

}  // namespace velundia
