/*
 * Maps memo-style line indexes onto the blocks of a QPlainTextEdit's document. Each line is one
 * text block. A trailing empty block is not counted: that block is left by a final line break, or
 * is the single block of an empty document. Count() therefore bounds every index check, and Text()
 * writes only counted lines. Bytes pass through Latin-1 both ways, and CR LF and a lone CR become
 * LF on the way in.
 */
#include "platform/ui/MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

namespace tolvane::ui {
namespace {

QString fromBytes(const std::string& bytes) {
    QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // CR LF must be replaced first; replacing lone CRs first would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

std::string toBytes(const QString& text) {
    QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

int MemoLines::Count() const {
    const QTextDocument* doc = edit_->document();
    int blocks = doc->blockCount();
    // Example: "a\nb\n" gives blocks "a", "b" and "", and the last has length 1 (its end mark), so
    // Count() is 2; an empty document gives 1 block and so 0 lines.
    if (doc->lastBlock().length() <= 1) // only the block's end mark: an empty last line
        --blocks;
    return blocks;
}

void MemoLines::check(int i, int limit) const {
    if (i < 0 || i >= limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
}

std::string MemoLines::Strings(int i) const {
    check(i, Count());
    return toBytes(edit_->document()->findBlockByNumber(i).text());
}

void MemoLines::SetStrings(int i, const std::string& line) {
    check(i, Count());
    QTextCursor cursor(edit_->document()->findBlockByNumber(i));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(fromBytes(line));
}

void MemoLines::Insert(int i, const std::string& line) {
    check(i, Count() + 1);
    QTextDocument* doc = edit_->document();
    QTextCursor cursor(doc);
    // With "a\nb\n", i = 2 still finds the empty third block, so the line goes in before it with
    // its own break. Without a trailing break, i equals blockCount and the else branch puts the
    // break in front instead.
    if (i < doc->blockCount()) {
        cursor.setPosition(doc->findBlockByNumber(i).position());
        cursor.insertText(fromBytes(line) + QChar('\n'));
    } else { // appending after a last line that has no line break yet
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QChar('\n') + fromBytes(line));
    }
}

void MemoLines::Delete(int i) {
    check(i, Count());
    QTextDocument* doc = edit_->document();
    QTextBlock block = doc->findBlockByNumber(i);
    QTextCursor cursor(doc);
    cursor.setPosition(block.position());
    QTextBlock next = block.next();
    // The last block has no break after it, so the selection runs to the document's end; the break
    // before it stays, and Count() then ignores the empty line it leaves.
    if (next.isValid())
        cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void MemoLines::Clear() {
    edit_->clear();
}

std::string MemoLines::Text() const {
    std::string out;
    const QTextDocument* doc = edit_->document();
    const int count = Count();
    QTextBlock block = doc->firstBlock();
    for (int i = 0; i < count; ++i, block = block.next()) {
        out += toBytes(block.text());
        out += "\r\n";
    }
    return out;
}

void MemoLines::SetText(const std::string& bytes) {
    edit_->setPlainText(fromBytes(bytes));
}

} // namespace tolvane::ui
