/*
 * Builds and fills two text pages of the main window: the header page, a column of caption labels
 * beside value labels, and the channel page, a read-only grid. createHeaderPage and
 * createChannelPage make the controls; FillHeaderPage and fillChannelGrid then copy the current
 * recording's header and channel table into them, and can run again whenever the recording
 * changes. Row 0 of the channel table becomes the grid's column titles, so the grid always holds
 * one row fewer than the table.
 */
#include "app/SDIMain.h"

#include "app/WidgetHelpers.h"
#include "recording/ChannelTable.h"
#include "recording/HeaderPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace velundia {

namespace {
// Row n of the header page sits at 8 + 16·n page pixels, so row 3 is at y = 56.
constexpr int HeaderRowTop = 8;       // page pixels of the first row
constexpr int HeaderRowSpacing = 16;  // page pixels between rows
constexpr int HeaderCaptionLeft = 40;
constexpr int HeaderValueLeft = 400;
constexpr int GridColumnWidth = 80;
constexpr int GridRowHeight = 24;
}  // namespace

void TSDIAppForm::createHeaderPage(QWidget* page) {
    const auto& captions = headerPageCaptions();
    for (int row = 0; row < HeaderPageRows; ++row) {
        const auto i = static_cast<std::size_t>(row);
        const int y = HeaderRowTop + HeaderRowSpacing * row;
        QLabel* caption = new QLabel(QString::fromLatin1(captions[i]), page);
        // Captions are named Label1 upwards and values Label25 upwards, so row 0 pairs Label1 with
        // Label25.
        caption->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        caption->move(HeaderCaptionLeft, y);
        caption->adjustSize();
        HeaderCaptionLabels[i] = caption;

        QLabel* value = new QLabel(page);
        value->setTextFormat(Qt::PlainText);  // the file's text, as it stands
        value->setObjectName(QStringLiteral("Label%1").arg(row + 25));
        value->move(HeaderValueLeft, y);
        // Sized while still empty; FillHeaderPage gives it its text later.
        value->adjustSize();
        HeaderValueLabels[i] = value;
    }
    // Hidden until a slow pass over the file shows it; its range is set again at that point.
    ProgressBar1 = named(new QProgressBar(page), "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
}

// The grid's title row is its header, so it stays in view while the rows scroll; column 0
// ("CH No.") is drawn as a fixed column. All eight columns fit the page, so it never scrolls away.
void TSDIAppForm::createChannelPage(QWidget* page) {
    SGChannel = named(new QTableWidget(page), "SGChannel");
    SGChannel->setColumnCount(ChannelTableColumns);
    // The table's row 0 is the title row, so the grid starts one row short of the table.
    SGChannel->setRowCount(ChannelTableInitialRows - 1);
    SGChannel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGChannel->setSelectionMode(QAbstractItemView::SingleSelection);
    SGChannel->setTextElideMode(Qt::ElideNone);  // a text wider than its cell is cut at the cell's edge
    SGChannel->verticalHeader()->hide();
    SGChannel->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGChannel->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    SGChannel->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGChannel->horizontalHeader()->setDefaultSectionSize(GridColumnWidth);
    SGChannel->horizontalHeader()->setMinimumSectionSize(GridColumnWidth);
    SGChannel->horizontalHeader()->setFixedHeight(GridRowHeight);
    SGChannel->horizontalHeader()->setHighlightSections(false);
    SGChannel->horizontalHeader()->setSectionsClickable(false);
    // Empty titles until fillChannelGrid copies row 0 of the channel table in.
    SGChannel->setHorizontalHeaderLabels(QStringList(ChannelTableColumns, QString()));
    fillChannelGrid();
}

void TSDIAppForm::fillChannelGrid() {
    const ChannelTable& table = session_.recording().channelTable;
    QStringList titles;
    for (int column = 0; column < ChannelTableColumns; ++column) titles << fromFileText(table.cell(column, 0));
    SGChannel->setHorizontalHeaderLabels(titles);
    // Old items go before the row count changes, so no cell of the previous recording remains.
    SGChannel->clearContents();
    // An empty table would otherwise ask for -1 rows.
    SGChannel->setRowCount(std::max(0, table.rowCount() - 1));
    const QBrush fixedCell = palette().button();
    for (int row = 1; row < table.rowCount(); ++row) {
        for (int column = 0; column < ChannelTableColumns; ++column) {
            auto* cell = new QTableWidgetItem(fromFileText(table.cell(column, row)));
            // Column 0 cannot be selected and is painted with the button brush, so it reads as a
            // fixed column.
            if (column == 0) {
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(fixedCell);
            } else {
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            // Table row 1 is grid row 0, since table row 0 went to the header.
            SGChannel->setItem(row - 1, column, cell);
        }
    }
}

void TSDIAppForm::FillHeaderPage() {
    const auto values = headerPageValues(session_.recording().header);
    // Each header value goes to the value label of the same row, as plain text.
    for (std::size_t row = 0; row < values.size(); ++row) setCaption(HeaderValueLabels[row], fromFileText(values[row]));
}

}  // namespace velundia
