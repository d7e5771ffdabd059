#pragma once

#include <QAbstractTableModel>

namespace kestrin {

class LookupData;
class TextCodec;

// The records of one lookup copy as a table: a row per record in the
// copy's order, a column per field of the layout (the key field's heading
// says so), each cell the field without its trailing blanks.
class LookupDataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LookupDataModel(const TextCodec& codec, QObject* parent = nullptr);

    // The copy shown (null: nothing); the view shows it afresh.
    void Show(const LookupData* data);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TextCodec& codec_;
    const LookupData* data_ = nullptr;
};

}  // namespace kestrin
