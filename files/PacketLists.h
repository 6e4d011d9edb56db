#pragma once

#include <QByteArrayView>

// Lists inside the strings of quiz and results files: pieces joined by a
// separator ("3,1,3", "a~`~b"). The pieces are handed out as views into the
// text, in order, so that a long list is read in one pass without a copy of
// each piece.
namespace PacketLists {

// Calls piece(view) for every piece of list between the separators; an empty
// list has no piece.
template <typename Piece>
void ForEachPiece(QByteArrayView list, QByteArrayView separator, Piece &&piece)
{
    if (list.isEmpty())
        return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = list.indexOf(separator, from);
        if (at < 0) {
            piece(list.sliced(from));
            return;
        }
        piece(list.sliced(from, at - from));
        from = at + separator.size();
    }
}

} // namespace PacketLists
