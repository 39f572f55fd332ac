#include "app/TextPages.h"

#include "app/WidgetHelpers.h"
#include "formats/ForeignFormats.h"
#include "recording/ChannelTable.h"
#include "recording/HeaderPage.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace velundia {

namespace {
constexpr int HeaderRowTop = 8;       // page pixels of the first row
constexpr int HeaderRowSpacing = 16;  // page pixels between rows
constexpr int HeaderCaptionLeft = 40;
constexpr int HeaderValueLeft = 400;
constexpr int GridColumnWidth = 80;
constexpr int GridRowHeight = 24;
}  // namespace

TextPages::TextPages(QWidget* headerPage, QWidget* channelPage) {
    createHeaderPage(headerPage);
    createChannelPage(channelPage);
}

void TextPages::createHeaderPage(QWidget* page) {
    const auto& captions = headerPageCaptions();
    for (int row = 0; row < HeaderPageRows; ++row) {
        const auto i = static_cast<std::size_t>(row);
        const int y = HeaderRowTop + HeaderRowSpacing * row;
        QLabel* caption = new QLabel(QString::fromLatin1(captions[i]), page);
        caption->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        caption->move(HeaderCaptionLeft, y);
        caption->adjustSize();
        captions_[i] = caption;

        QLabel* value = new QLabel(page);
        value->setTextFormat(Qt::PlainText);  // the file's text, as it stands
        value->setObjectName(QStringLiteral("Label%1").arg(row + 25));
        value->move(HeaderValueLeft, y);
        value->adjustSize();
        values_[i] = value;
    }
}

// The grid's title row is its header, so it stays in view while the rows scroll; column 0
// ("CH No.") is drawn as a fixed column. All eight columns fit the page, so it never scrolls away.
void TextPages::createChannelPage(QWidget* page) {
    grid_ = named(new QTableWidget(page), "SGChannel");
    grid_->setColumnCount(ChannelTableColumns);
    grid_->setRowCount(ChannelTableInitialRows - 1);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setTextElideMode(Qt::ElideNone);  // a text wider than its cell is cut at the cell's edge
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultSectionSize(GridColumnWidth);
    grid_->horizontalHeader()->setMinimumSectionSize(GridColumnWidth);
    grid_->horizontalHeader()->setFixedHeight(GridRowHeight);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->setHorizontalHeaderLabels(QStringList(ChannelTableColumns, QString()));
}

void TextPages::fillChannels(const ChannelTable& table, const QBrush& fixedCell) {
    QStringList titles;
    for (int column = 0; column < ChannelTableColumns; ++column) titles << fromFileText(table.cell(column, 0));
    grid_->setHorizontalHeaderLabels(titles);
    grid_->clearContents();
    grid_->setRowCount(std::max(0, table.rowCount() - 1));
    for (int row = 1; row < table.rowCount(); ++row) {
        for (int column = 0; column < ChannelTableColumns; ++column) {
            auto* cell = new QTableWidgetItem(fromFileText(table.cell(column, row)));
            if (column == 0) {
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(fixedCell);
            } else {
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            grid_->setItem(row - 1, column, cell);
        }
    }
}

void TextPages::fillHeader(const ExportHeader& header, const std::optional<ForeignNotes>& foreign) {
    const auto values = shownHeaderPageValues(header, foreign);
    // The word of formats/ for a field another format does not state, as the window says it.
    const char* const notInFile = QT_TRANSLATE_NOOP("Window", "not in this file");
    for (std::size_t row = 0; row < values.size(); ++row)
        setCaption(values_[row], values[row] == NotInThisFileText ? QCoreApplication::translate("Window", notInFile)
                                                                  : fromFileText(values[row]));
}

}  // namespace velundia
