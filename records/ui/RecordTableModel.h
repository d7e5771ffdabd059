#pragma once

#include "records/RecordTable.h"

#include <QAbstractTableModel>

#include <map>
#include <string>
#include <vector>

namespace kestrin {

class TextCodec;

// Bytes as the window shows them: decoded, control characters as the symbols
// for them (U+2400..), at most `max` of them and an ellipsis for the rest.
QString VisibleText(const TextCodec& codec, std::string_view bytes, std::size_t max);

// One tab of the data window: the records of one form (its line number, its
// fields, a note), or the lines that are not matched (line number, raw
// line, note). Rows are line numbers of the table; a cell is read from its
// line only when it is shown, sorted or filtered.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `layout`: an index into the table's layouts, or RecordTable::kNotMatched.
    RecordTableModel(const RecordTable& table, int layout, const TextCodec& codec, QObject* parent = nullptr);

    int Layout() const { return layout_; }
    // The rows the table has collected since: appended in file order (and
    // sorted or filtered as the model is).
    void Update();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Rows whose cell in `column` holds `text` (in any case); an empty text
    // takes the column's filter away.
    void SetFilter(int column, const QString& text);
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    QString Filter(int column) const;
    void ClearFilters();

    // The line a row shows (0-based).
    std::size_t LineOf(int row) const;
    // A cell's text in the project's bytes, as sorting and filtering see it.
    std::string CellBytes(std::size_t line, int column) const;
    // The cell as shown: control characters as visible symbols.
    QString CellText(std::size_t line, int column) const;

private:
    // Neither sorted nor filtered: the rows are the table's own.
    bool Plain() const;
    bool Passes(std::size_t line) const;
    void Refilter();

    const RecordTable& table_;
    int layout_;
    const TextCodec& codec_;
    std::size_t seen_ = 0;                                    // of the table's rows of this tab
    std::vector<std::uint32_t> rows_;                         // lines shown, in order, unless Plain()
    std::map<int, std::pair<QString, std::string>> filters_;  // by column: as typed, and lower-case bytes
    int sortColumn_ = -1;
    bool sorted_ = false;  // rows_ are in the order of sortColumn_ and sortOrder_
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace kestrin
