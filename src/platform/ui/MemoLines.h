#pragma once
// The lines of a multi-line text control as a list, with the classic memo semantics:
// - an empty memo has 0 lines, and a final empty line after a line break is not counted
//   ("a\nb\n" has the lines "a" and "b");
// - Insert(i, s) puts s before line i (i == Count() appends), Delete(i) removes line i;
// - Text() is every line followed by CR LF.
// Text passes as Latin-1 both ways, so every byte of a key file survives the round trip;
// CR LF, a lone CR and a lone LF all count as line breaks.
#include <string>

class QPlainTextEdit;

namespace tolvane::ui {

class MemoLines {
public:
    explicit MemoLines(QPlainTextEdit* edit) : edit_(edit) {}

    int Count() const;
    // Line i; an index outside 0..Count()-1 throws std::out_of_range.
    std::string Strings(int i) const;
    void SetStrings(int i, const std::string& line);
    std::string operator[](int i) const { return Strings(i); }

    // Inserts before line i, 0 <= i <= Count(), else throws std::out_of_range.
    void Insert(int i, const std::string& line);
    void Add(const std::string& line) { Insert(Count(), line); }
    void Delete(int i);
    void Clear();

    std::string Text() const;
    void SetText(const std::string& bytes);

private:
    void check(int i, int limit) const;

    QPlainTextEdit* edit_;
};

} // namespace tolvane::ui
