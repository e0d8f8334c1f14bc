#pragma once
// Small key files built in the tests: a header of 15 lines and records given as plain lines,
// joined with the line ends under test.
#include <string>
#include <vector>

namespace tolvane::test {

inline const char* SettingsLine =
    "center,top,300,200,230,0,right,bottom,60,40,ab,0,0,1,-250,300,1000,1,0,1,0,5,1,100,1,0;"
    "[camX],[CamY],[CamZ],[borderless],[showmenu],[ShowAxis],[Only for TouchScreen - "
    "PosMousePointerRespons 0 to 1000],[Volume 0 to 10],[ShowHint],[Zoom Cam Scale],"
    "[FolowToTheMousePointer],[PinShowmenu]";

inline std::vector<std::string> Header() {
    return {"qb - Tolvane 1.0",
            "free 1",
            "free 2",
            "free 3",
            SettingsLine,
            "free 5",
            "free 6",
            "free 7",
            "/tmp/work",
            "free 9",
            "free 10",
            "free 11",
            "/usr/bin/tolvane-ahk",
            "free 13",
            "free 14"};
}

// Six lines of a record without a script block (the sixth is the skipped line).
inline std::vector<std::string> Record(const std::string& picture, const std::string& sound,
                                       const std::string& fields, const std::string& type,
                                       const std::string& skipped = "") {
    return {picture, sound, "note", fields, type, skipped};
}

// A record with a block: ">>>", the script lines, "<<<" and the empty line after it.
inline std::vector<std::string> BlockRecord(const std::string& picture, const std::string& sound,
                                            const std::string& fields, const std::string& type,
                                            const std::vector<std::string>& script) {
    std::vector<std::string> r{picture, sound, "note", fields, type, ">>>"};
    r.insert(r.end(), script.begin(), script.end());
    r.push_back("<<<");
    r.push_back("");
    return r;
}

inline std::vector<std::string> EndRecord(const std::vector<std::string>& script = {"start"}) {
    return BlockRecord("1 pictures\\none", "", "x,0,0,0,0,0,0,0,0,0,0;", ".ahk", script);
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline std::string Text(const std::vector<std::string>& lines, const std::string& eol) {
    std::string t;
    for (const auto& l : lines)
        t += l + eol;
    return t;
}

} // namespace tolvane::test
