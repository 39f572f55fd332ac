#pragma once

#include "formats/ForeignNotes.h"
#include "recording/ChannelTable.h"
#include "recording/ExportHeader.h"

#include <array>
#include <optional>

class QBrush;
class QLabel;
class QTableWidget;
class QWidget;

namespace velundia {

// The HEADER and CHANNEL DATA pages: the header's captions with the open file's values beside
// them, and the channel table as a grid, all texts as the file holds them.
class TextPages {
public:
    TextPages(QWidget* headerPage, QWidget* channelPage);  // the widgets go on the pages, which own them

    // The HEADER page of the header; a foreign file's fields it does not state say so.
    void fillHeader(const ExportHeader& header, const std::optional<ForeignNotes>& foreign);
    void fillChannels(const ChannelTable& table, const QBrush& fixedCell);  // column 0 in the fixed colour
    QTableWidget* channelGrid() const { return grid_; }  // SGChannel

private:
    void createHeaderPage(QWidget* page);
    void createChannelPage(QWidget* page);

    std::array<QLabel*, 24> captions_{};  // Label1 .. Label24
    std::array<QLabel*, 24> values_{};    // Label25 .. Label48
    QTableWidget* grid_ = nullptr;
};

}  // namespace velundia
