/*
 * Holds the fixed table of script blocks that the snippet buttons insert, turns a block into
 * finished lines and places them in the script memo. FindSnippet picks a block by its button
 * caption. ExpandSnippet runs each line through expandLine, which turns the three whole-line
 * markers into special lines and replaces every "$name$" with valueOf's text for the given
 * SnippetValues. InsertSnippetBlock then writes the result through InsertSnippetLine. The table is
 * built once and never changes, so the pointers it hands out stay valid for the whole run.
 */
#include "editor/SnippetCatalogue.h"

#include "core/RegistryPath.h"
#include "core/ScriptEscape.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <stdexcept>

namespace tolvane::editor {

namespace {

// Every block that writes the registry names the key set's own key: "$key$".
const std::vector<Snippet> kCatalogue = {
    {"1",
     "insert Example > Hidegroup/Showgroup",
     {"$separator$", ";Hidegroup a and c",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$,Hidegroup,ac",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$,HidegroupAuto,1  ;Start Auto", "$separator$",
      "$blank$", "$separator$", ";Showgroup a and c",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$,Showgroup,ac",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$,ShowgroupAuto,1  ;Start Auto", "$separator$",
      "$blank$"}},
    {"2",
     "insert Example > HideKey/ShowKey",
     {"$separator$", ";HideKey $begin$ to $end$",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\,HideKey,1[$begin$;$end$]", "$separator$",
      "$blank$", "$separator$", ";ShowKey $begin$ to $end$",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\,ShowKey,1[$begin$;$end$]", "$separator$",
      "$blank$"}},
    {"3",
     "insert Example > Quit and restart",
     {"$separator$", ";Quit and restart", ";Quit",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$,quit,1", ";Restart",
      "RegRead, OutputVar, HKEY_CURRENT_USER,$key$,path", ";MsgBox, prog path =: %OutputVar%",
      "run %OutputVar%", "$separator$", "$blank$"}},
    {"4",
     "insert Example > Reset position Windows all Design/editor/Quib prog and restart prog",
     {"$separator$", ";Reset position Windows all Design/editor/Quib prog and restart prog",
      "RegDelete,  HKEY_CURRENT_USER, $key$\\PosWindow", "$blank$", ";Quit",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$,quit,1", ";Restart",
      "RegRead, OutputVar, HKEY_CURRENT_USER,$key$,path", ";MsgBox, prog path =: %OutputVar%",
      "run %OutputVar%", "$separator$", "$blank$"}},
    {"5",
     "insert Example > Hidewindow > PrintScreen > Showwindow",
     {"$separator$", ";Hidewindow > PrintScreen > Showwindow",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$,Hidewindow,1 ;Hidewindow ",
      "sleep 200 ;wait for window is hide",
      "send {PrintScreen} ;for [printscreen and save] put send {LWin Down}{PrintScreen}{LWin Up}",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$,Hidewindow,0 ;Showwindow", "$separator$",
      "$blank$"}},
    {"6",
     "insert Example > set the clipboard text in keyHintText nr 1",
     {"$separator$", ";set the clipboard text in keyHintText nr 1", "send ^c", "a1=%clipboard%", "",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\KeyHintText,1,%a1%", "$separator$", "$blank$"}},
    {"7",
     "insert Example > Change Camera Position",
     {"$separator$", ";Change Camera Position",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\Cam,CamPosX,$x$  ;set X",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\Cam,CamPosY,$y$  ;set Y",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\Cam,CamPosZ,$z$  ;set Z",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$\\Cam,CamPosAuto,1  ;Start Auto", "$separator$",
      "$blank$", "$separator$", ";ZoomcamScale",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER,$key$\\Cam,ZoomCamScale,$zoom$",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$\\Cam,ZoomCamScaleAuto,1  ;start Auto",
      "$separator$", "$blank$"}},
    {"8",
     "insert Example > Change MainMaxWindow",
     {"$separator$", ";Change MainMaxWindow",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMaxWindow,left,$maxLeft$  ;set "
      "left",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMaxWindow,top,$maxTop$  ;set top",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMaxWindow,width,$maxWidth$  ;set "
      "width",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMaxWindow,height,$maxHeight$  "
      ";set height",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMaxWindow,StartAuto,1  ;set "
      "StartAuto",
      "$separator$", "$blank$"}},
    {"9",
     "insert Example > Change MainMinWindow",
     {"$separator$", ";Change MainMinWindow",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMinWindow,left,$minLeft$  ;set "
      "left",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMinWindow,top,$minTop$  ;set top",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMinWindow,width,$minWidth$  ;set "
      "width",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMinWindow,height,$minHeight$  "
      ";set height",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER, $key$\\PosWindow\\MainMinWindow,StartAuto,1  ;set "
      "StartAuto",
      "$separator$", "$blank$"}},
    {"d",
     "insert varimo Examples.",
     {"$choice$", "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,ShowMoveModus,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,ShowDesignModus,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,Folowpointer,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,ShowHint,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,ShowAxis,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,IdleModus,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,ShowMenu,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,BorderLess,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,ShowInTaskbar,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,AutoHide,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,SoundOff,1",
      "RegWrite, REG_DWORD, HKEY_CURRENT_USER,$key$,SoundOn,1", "$blank$",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER,$key$,MoveKey,1[1;40;0;100;100] //x;y;z",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER,$key$,SizeKey,1[1;40;100;100;255] //Width;Height;Dept "
      "or Tranparency=0 to 255",
      "RegWrite, REG_SZ, HKEY_CURRENT_USER,$key$,TurnKey,1[1;40;0;50;0] "
      "//RollAngle;PitchAngle;TurnAngle",
      "$separator$", "$blank$"}},
    {"r", "insert Example > Run a application - path.", {"run $file$"}},
    {"u",
     "insert Example > URL adress.",
     {"GroupAdd, Browser, ahk_class Chrome_WidgetWin_1 ; Google Chrome or Iron",
      "GroupAdd, Browser, ahk_class IEFrame            ; Internet Explorer",
      "GroupAdd, Browser, ahk_class MozillaWindowClass ; FireFox",
      "GroupAdd, Browser, ahk_class ApplicationFrameWindow ; Edge", "$blank$",
      "If WinActive(\"ahk_group Browser\")", "{",
      "send ^t ; ^t = CTRL+t make a new tab + goto address bar  - use ^l CTRL+l for the active tab "
      "+ goto address bar",
      "sleep 200", "send $home$", "sleep 200", "send {enter}", "$blank$", "} else {", "run $home$",
      "}", "$blank$"}},
};

// A typed value that goes into a script line and, for the key range, into a command value.
const std::string& typedValue(const std::string& name, const std::string& value) {
    // The check applies wherever the value is used. For example, a first key "a;b" would add a
    // field to "1[$begin$;$end$]", so it throws, and the message names "the first key".
    if (value.find_first_of(",%`;]\r\n") != std::string::npos)
        throw std::invalid_argument(name + " \"" + value +
                                    "\" holds a character that would break the line "
                                    "(\",\" \"%\" \"`\" \";\" \"]\" or a line break)");
    // Returns the caller's own string by reference, and valueOf copies it into its result.
    return value;
}

std::string valueOf(const std::string& name, const SnippetValues& v) {
    // The key set's key goes through EscapeScriptText instead of typedValue's character check.
    if (name == "key")
        return EscapeScriptText(KeySetKey(v.keySetName));
    // Only the key range and the zoom go through typedValue, each under the name the user knows it
    // by.
    if (name == "begin")
        return typedValue("the first key", v.begin);
    if (name == "end")
        return typedValue("the last key", v.end);
    if (name == "zoom")
        return typedValue("the zoom", v.zoom);
    if (name == "file") {
        // For the path only a line break is refused here, and the rest is left to
        // EscapeScriptText.
        if (v.file.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("the file name holds a line break");
        return EscapeScriptText(v.file);
    }
    // The remaining names map straight to their fields and go in as they stand, with no check or
    // escaping. Each pair points into `v`, so the table is valid only during this call.
    const std::pair<const char*, const std::string*> plain[] = {{"x", &v.camX},
                                                                {"y", &v.camY},
                                                                {"z", &v.camZ},
                                                                {"maxLeft", &v.maxLeft},
                                                                {"maxTop", &v.maxTop},
                                                                {"maxWidth", &v.maxWidth},
                                                                {"maxHeight", &v.maxHeight},
                                                                {"minLeft", &v.minLeft},
                                                                {"minTop", &v.minTop},
                                                                {"minWidth", &v.minWidth},
                                                                {"minHeight", &v.minHeight},
                                                                {"home", &v.homePage}};
    // A linear search by name, where the first match wins; the names listed are distinct.
    for (const auto& [n, value] : plain)
        if (name == n)
            return *value;
    // Reached when a block names a placeholder this table lacks, such as "$foo$". That comes from
    // the catalogue, not from user input, hence logic_error.
    throw std::logic_error("no snippet value $" + name + "$");
}

std::string expandLine(const std::string& line, const SnippetValues& v) {
    // Markers count only as whole lines. "$separator$" inside a longer line would be looked up as
    // a value named "separator" and would throw.
    if (line == "$separator$")
        return SeparatorLine();
    if (line == "$choice$")
        return ChoiceLine();
    // "$blank$" becomes a single space, whereas "" passes through the loop unchanged and stays
    // empty.
    if (line == "$blank$")
        return " ";
    std::string out;
    size_t at = 0;
    // Each pass copies the text before the next '$' pair, appends that pair's value, then resumes
    // after the closing '$'. A value is never rescanned, so a '$' inside it stays text. For
    // example, "...,CamPosX,$x$  ;set X" with camX "150" gives "...,CamPosX,150  ;set X".
    while (true) {
        const size_t open = line.find('$', at);
        if (open == std::string::npos)
            break;
        const size_t close = line.find('$', open + 1);
        // A lone '$' with no partner ends the scan, and the return copies it and the rest of the
        // line literally.
        if (close == std::string::npos)
            break;
        out += line.substr(at, open - at);
        out += valueOf(line.substr(open + 1, close - open - 1), v);
        at = close + 1;
    }
    return out + line.substr(at);
}

} // namespace

// 96 characters: the comment sign, then 95 dashes.
std::string SeparatorLine() {
    return ";" + std::string(95, '-');
}

// 97 characters: ";", 39 dashes, the 10-character label and 47 dashes.
std::string ChoiceLine() {
    return ";" + std::string(39, '-') + "choose one" + std::string(47, '-');
}

// Returns a reference to the single static table, whose Snippet objects are the same ones
// FindSnippet points to.
const std::vector<Snippet>& SnippetCatalogue() {
    return kCatalogue;
}

const Snippet* FindSnippet(const std::string& caption) {
    // Compares by content, since `caption` is a std::string. It returns null when no button
    // matches, for example "x".
    for (const Snippet& s : kCatalogue)
        if (caption == s.caption)
            return &s;
    return nullptr;
}

// ExpandSnippet builds every line before it returns. The first throw from valueOf or typedValue
// propagates, and the partly built vector is dropped, so there is nothing half-expanded to insert.
std::vector<std::string> ExpandSnippet(const Snippet& snippet, const SnippetValues& values) {
    std::vector<std::string> lines;
    for (const char* line : snippet.lines)
        lines.push_back(expandLine(line, values));
    return lines;
}

void InsertSnippetLine(ui::Memo& memo, const std::string& line) {
    // With two or more lines the new line goes at index 2, below the first two. With fewer it goes
    // at the end: an empty memo gives index 0, and one line gives index 1.
    memo.Lines().Insert(std::min(2, memo.Lines().Count()), line);
}

void InsertSnippetBlock(ui::Memo& memo, const std::vector<std::string>& lines) {
    // Inserting bottom first at the same index lets each earlier line push the later ones down. In
    // a memo of five lines, C, B and A each inserted at index 2 end up as A, B, C at indexes 2 to
    // 4.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        InsertSnippetLine(memo, *it);
}

} // namespace tolvane::editor
