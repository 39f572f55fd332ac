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

QString fileText(const std::string& text) { return QString::fromLatin1(text.c_str()).trimmed(); }

QString filteredHint(const std::string& filter) {
    return filter.empty() ? QString()
                          : QCoreApplication::translate("Hint", "Filtered: %1").arg(QString::fromStdString(filter));
}

}  // namespace

double TSDIAppForm::filterRate() const { return static_cast<double>(samplingRate().milliPerSecond) / 1000.0; }

void TSDIAppForm::applyDisplayFilters() {
    if (!displayFilters_.anyOn() && !displayFiltersShown_) return;
    std::string error;
    const bool ok = displayFilters_.applyFromFile(recording_, recordingPath_, recordingIdentity_, filterRate(), error);
    displayFiltersShown_ = displayFilters_.anyOn();
    markFilteredLeads();
    if (!ok)
        dialogs_->showMessage(
            this, QMessageBox::Warning, QCoreApplication::translate("Message", "Filters"),
            QCoreApplication::translate("Message", "The filters are off: the recording cannot be read around the "
                                                   "section: %1")
                .arg(QString::fromStdString(error)));
}

void TSDIAppForm::sectionLoadedForFilters() {
    displayFilters_.samplesLoaded();
    applyDisplayFilters();
}

void TSDIAppForm::resetDisplayFilters() {
    displayFilters_.reset();
    displayFiltersShown_ = false;
}

std::string TSDIAppForm::leadFilterText(int channel) const {
    if (channel < 0 || channel >= recording_.channelCount) return {};
    return filterDescription(displayFilters_.filter(recording_.fileChannel[static_cast<std::size_t>(channel)]));
}

// The lead list's tooltips and the lead labels say which leads are filtered; with every filter
// off nothing is touched, so the window looks as it always has.
void TSDIAppForm::markFilteredLeads() {
    if (!displayFiltersShown_ && !displayFiltersMarked_) return;
    for (int channel = 0; channel < CheckListBox1->count() && channel < recording_.channelCount; ++channel) {
        CheckListBox1->item(channel)->setToolTip(filteredHint(leadFilterText(channel)));
    }
    const std::vector<int> placed = shownChannels(leads_, static_cast<int>(LabelE.size()), recording_.channelCount);
    for (std::size_t i = 0; i < LabelE.size(); ++i) {
        ClickLabel* label = LabelE[i];
        const int channel = i < placed.size() ? placed[i] : -1;
        const std::string text = leadFilterText(channel);
        QString caption = label->text();
        const int mark = caption.indexOf(QStringLiteral(" ~"));
        if (mark >= 0) caption.truncate(mark);
        label->setText(text.empty() ? caption : caption + QStringLiteral(" ~"));
        label->setToolTip(filteredHint(text));
    }
    displayFiltersMarked_ = displayFiltersShown_;
}

void TSDIAppForm::FiltersClick(QObject*) {
    if (recordingPath_.empty()) {
        dialogs_->showMessage(this, QMessageBox::Information, QCoreApplication::translate("Message", "Filters"),
                              QCoreApplication::translate("Message", "Open a recording first."));
        return;
    }
    const double rate = filterRate();
    std::vector<FilterRow> rows;
    for (const int channel : shownChannels(leads_, recording_.channelCount, recording_.channelCount)) {
        const auto file = static_cast<std::size_t>(recording_.fileChannel[static_cast<std::size_t>(channel)]);
        const ChannelTable& table = recording_.channelTable;
        rows.push_back({static_cast<int>(file), fileText(table.leadName(channel)),
                        QCoreApplication::translate("Dialog", "HPF %1  LPF %2")
                            .arg(fileText(table.cell(ChannelColumn::HighPass, channel + 1)),
                                 fileText(table.cell(ChannelColumn::LowPass, channel + 1))),
                        displayFilters_.filter(static_cast<int>(file))});
    }
    if (!editFilters(this, rows, rate)) return;
    for (const FilterRow& row : rows) {
        std::string why;
        if (!displayFilters_.setFilter(row.fileChannel, row.filter, rate, why)) {
            dialogs_->showMessage(this, QMessageBox::Warning, QCoreApplication::translate("Message", "Filters"),
                                  QCoreApplication::translate("Message", "%1: the filter cannot be made: %2")
                                      .arg(row.lead, QString::fromStdString(why)));
            return;
        }
    }
    applyDisplayFilters();
    RenderTraces();
    PresentOverlay();
    RenderOverview();
    DrawViewportFrame();
    PlaceLeadLabels();
}

}  // namespace velundia
