#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The result of one query on the quiz server, held in memory: rows of text
// cells under column names. The query runner makes it with the numbers of
// rows and columns and then writes FieldNames and the cells of Data; only
// CurrentRowNumber moves afterwards.
//
// Every cell is text: a number as its decimal text, a flag as "1" or "0", a
// missing value as the empty text. Reading never fails: a column the set
// does not hold, a cell beyond a row's cells and any column once the set is
// past its last row read as the empty text.
class pgSQLRecordSet
{
public:
    // The cell of the current row in the first column named name (letter
    // case ignored).
    QString Field(const QString &name) const;
    // The cell of the current row in column i.
    QString IdxField(qint32 i) const;
    // Whether the current row lies past the last row.
    bool IsEOF() const;
    // The number of columns of Data: of its widest row, or the number the set
    // was made with while it has no rows.
    qint32 FieldCount() const;
    void MoveNext();
    // rows by cols empty cells and cols empty column names; negative numbers
    // count as 0.
    explicit pgSQLRecordSet(qint32 rows = 0, qint32 cols = 0);
    void MoveFirst() { CurrentRowNumber = 0; }
    bool HasField(const QString &name) const;

    // The column of name in FieldNames; -1 when there is none.
    qint32 ColumnOf(const QString &name) const;

    // Data[row][column], both from 0.
    QList<QStringList> Data;
    // The name of column i at index i.
    QStringList FieldNames;
    qint32 CurrentRowNumber = 0;

private:
    qint32 m_columns = 0;
};

using pgSQLRecordSetPtr = std::shared_ptr<pgSQLRecordSet>;
