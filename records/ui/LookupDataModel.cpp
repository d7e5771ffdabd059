/*
 * Shows one lookup copy to a table view: Show swaps the copy inside a model reset, and each cell
 * is read from the copy only when a view asks for it, then decoded by the window's codec.
 */
#include "records/ui/LookupDataModel.h"

#include "simulator/LookupData.h"
#include "text/TextCodec.h"

namespace kestrin {

LookupDataModel::LookupDataModel(const TextCodec& codec, QObject* parent) : QAbstractTableModel(parent), codec_(codec)
{
}

void LookupDataModel::Show(const LookupData* data)
{
    // The reset makes attached views drop the row and column counts of the old copy before the
    // pointer changes. The model keeps only the pointer, so the copy must stay alive while it is
    // shown.
    beginResetModel();
    data_ = data;
    endResetModel();
}

int LookupDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !data_ ? 0 : static_cast<int>(data_->Size());
}

int LookupDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !data_ ? 0 : data_->Layout().fieldCount;
}

QVariant LookupDataModel::data(const QModelIndex& index, int role) const
{
    if (!data_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // Trailing blanks go before decoding; the accessible text is the same as the shown text, so
    // screen readers read the cell as it appears.
    return codec_.ToQt(TrimTrailingBlanks(data_->Field(static_cast<std::size_t>(index.row()), index.column())));
}

QVariant LookupDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Headings count from 1, so a key field of 2 heads its column "Field 3 (key)".
    if (data_ && section == data_->Layout().keyField)
        return tr("Field %1 (key)").arg(section + 1);
    return tr("Field %1").arg(section + 1);
}

}  // namespace kestrin
