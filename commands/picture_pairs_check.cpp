/*
 * Checks the picture and count pairs of fallpetal's "i" and lists the files it names. NamesSprites
 * first decides for the whole command whether the pictures are sprite numbers or file names, and
 * both entry points branch on its answer. Sprite pairs are read value by value with a cursor,
 * while file pairs are first split into FilePairs and then checked. Both paths number the values
 * from 1, pictures odd and counts even, and finish with the layers the text did not reach and the
 * text left after the third pair.
 */
#include "picture_pairs_check.h"

#include <algorithm>

#include "check_text.h"
#include "read_int.h"
#include "value_reading.h"

namespace fxcommands {

namespace {

constexpr int32_t kLayers = 3;

// The arguments of "i" start at character 2; a command of one letter has none.
ReadCursor PairsCursor(std::string_view text) {
    // The cursor gets a pointer but no length, so the text must be followed by a NUL for reading
    // to stop at its end. For "i," the pointer already stands on that end.
    return text.size() < 2 ? CursorAt(nullptr) : CursorAt(text.data() + 2);
}

// The plug-in takes sprite numbers when each pair's picture reads as a number ended by a
// comma or the end of the text; otherwise every picture is a file name.
bool NamesSprites(std::string_view text) {
    ReadCursor cursor = PairsCursor(text);
    for (int32_t layer = 0; layer < kLayers && !cursor.exhausted; ++layer) {
        ReadInt(cursor);
        // One picture that fails here turns them all into file names: in "i,5,1,a.bmp,1" the 5
        // passes but a.bmp does not, so 5 is a file name too. Layers the text does not reach have
        // no say.
        if (cursor.terminator != ',' && cursor.terminator != '\0') return false;
        // Read only to move on to the next picture; what ends the count is not looked at.
        ReadInt(cursor);
    }
    return true;
}

std::string LayerName(int32_t layer, const char* what) {
    return "layer " + std::to_string(layer) + " " + what;
}

// The number of layers that had a pair is also the index of the first one without. One finding
// covers them all: 1 gives "layers 1 to 2 have", 2 gives "layer 2 has", 3 gives nothing.
void ReportMissingLayers(int32_t first, int32_t position, std::vector<Finding>& findings) {
    if (first >= kLayers) return;
    const std::string which = first + 1 == kLayers ? "layer " + std::to_string(first) + " has"
                                                   : "layers " + std::to_string(first) + " to " +
                                                         std::to_string(kLayers - 1) + " have";
    findings.push_back(Finding{FindingKind::missingValues, position, 2 * first + 1, "", 0,
                               which + " no picture: the command ends before its pair"});
}

void ReportRest(const ReadCursor& cursor, std::string_view text, std::vector<Finding>& findings) {
    if (cursor.exhausted) return;
    // The cursor stands one past the character that ended the last count, so stepping back
    // includes that separator. A single trailing comma therefore appears as "," and is let through
    // below.
    const size_t at = static_cast<size_t>(cursor.next - 1 - text.data());
    const std::string rest(text.substr(at));
    if (rest == ",") return;
    findings.push_back(Finding{FindingKind::ignoredText, static_cast<int32_t>(at), 0, rest, 0,
                               Quoted(rest) + " after the three pairs is ignored"});
}

// A layer's sprite that no sprite line declares shows nothing; -1 is the documented "no
// picture" (on layer 0 it switches the effect off).
void CheckDeclared(const ValueRead& sprite, int32_t layer, const DeclaredSprites* declared,
                   std::vector<Finding>& findings) {
    // Null means the scene's sprites are not known, so nothing can be called undeclared; an empty
    // list, in contrast, reports every number but -1.
    if (declared == nullptr || sprite.value == -1) return;
    if (std::find(declared->begin(), declared->end(), sprite.value) != declared->end()) return;
    const int32_t number = 2 * layer + 1;
    findings.push_back(Finding{FindingKind::undeclaredSprite, sprite.position, number,
                               sprite.written, sprite.value,
                               ValueLabel(number, LayerName(layer, "sprite").c_str()) + " " +
                                   std::to_string(sprite.value) +
                                   " is declared by no sprite line: the layer shows nothing"});
}

void CheckSpritePairs(std::string_view text, const DeclaredSprites* declared,
                      std::vector<Finding>& findings) {
    ReadCursor cursor = PairsCursor(text);
    int32_t layer = 0;
    for (; layer < kLayers && !cursor.exhausted; ++layer) {
        const ValueRead sprite = ReadValue(cursor, text);
        CheckWritten(sprite, 2 * layer + 1, LayerName(layer, "sprite").c_str(), findings);
        CheckDeclared(sprite, layer, declared, findings);
        ReadInt(cursor);  // the count plays no part: the engine knows the sprite's cells
    }
    // The loop stops before three layers only on an exhausted cursor, and ReportRest returns at
    // once for such a cursor, so the two reports cannot both appear.
    ReportMissingLayers(layer, static_cast<int32_t>(text.size()), findings);
    ReportRest(cursor, text, findings);
}

bool IsPlainNumber(const std::string& name) {
    size_t i = !name.empty() && name[0] == '-' ? 1 : 0;
    // Rejects the empty name and a lone "-", which have no digits for the loop to test.
    if (i == name.size()) return false;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

void CheckFileName(const std::string& name, int32_t position, int32_t layer,
                   std::vector<Finding>& findings) {
    const int32_t number = 2 * layer + 1;
    if (name.empty()) {
        findings.push_back(Finding{FindingKind::emptyValue, position, number, name, 0,
                                   LayerName(layer, "picture") + " has no name"});
    } else if (IsPlainNumber(name)) {
        findings.push_back(Finding{FindingKind::takenAsFile, position, number, name, 0,
                                   LayerName(layer, "picture") + " " + Quoted(name) +
                                       " is taken as a file name, not a sprite number, since "
                                       "another picture of the command is a file"});
    }
}

void CheckCells(const ValueRead& cells, int32_t layer, std::vector<Finding>& findings) {
    const int32_t number = 2 * layer + 2;
    const std::string name = LayerName(layer, "cells");
    CheckWritten(cells, number, name.c_str(), findings);
    // This finding comes on top of whatever CheckWritten reports. A count of 0 on layer 1 is value
    // 4 and acts as 1.
    if (cells.value >= 1) return;
    findings.push_back(Finding{
        FindingKind::countsAsAnother, cells.position, number, cells.written, cells.value,
        ValueLabel(number, name.c_str()) + " " + std::to_string(cells.value) + " acts as 1"});
}

// One layer's pair as the plug-in splits it: the name up to the next comma, the count after.
struct FilePair {
    std::string name;
    int32_t position = 0;
    bool hasCount = false;
    ValueRead cells;
};

struct FilePairs {
    std::vector<FilePair> pairs;  // at most three, nearest layer first
    ReadCursor rest;              // after the last count read; exhausted when the text ended
};

// Traced on "i,a.bmp,4,b.bmp": the name runs from 2 to the comma at 7, the count 4 is read from 8,
// and the cursor then stands at 10, where b.bmp starts. No comma follows it, so that pair has no
// count.
FilePairs SplitFilePairs(std::string_view text) {
    FilePairs split{{}, CursorAt(nullptr)};
    size_t at = 2;
    // The end itself is allowed as a start: after "i,a.bmp,4," it yields a last pair with an empty
    // name, which CheckFileName reports.
    while (split.pairs.size() < kLayers && at <= text.size()) {
        const size_t comma = text.find(',', at);
        FilePair pair;
        pair.name = text.substr(at, comma == std::string::npos ? comma : comma - at);
        pair.position = static_cast<int32_t>(at);
        if (comma == std::string::npos) {
            split.pairs.push_back(pair);
            // Drops the cursor of the pair before, which still points at this name; kept, it would
            // make ReportRest call a third picture without a count ignored text.
            split.rest = CursorAt(nullptr);
            break;
        }
        pair.hasCount = true;
        split.rest = CursorAt(text.data() + comma + 1);
        pair.cells = ReadValue(split.rest, text);
        split.pairs.push_back(pair);
        // One past the end is the value that stops the loop once the text has run out.
        at = split.rest.exhausted ? text.size() + 1
                                  : static_cast<size_t>(split.rest.next - text.data());
    }
    return split;
}

void CheckFilePairs(std::string_view text, std::vector<Finding>& findings) {
    const FilePairs split = SplitFilePairs(text);
    int32_t layer = 0;
    for (const FilePair& pair : split.pairs) {
        CheckFileName(pair.name, pair.position, layer, findings);
        if (pair.hasCount) {
            CheckCells(pair.cells, layer, findings);
        } else {
            findings.push_back(Finding{FindingKind::missingValues,
                                       static_cast<int32_t>(text.size()), 2 * layer + 2, "", 0,
                                       LayerName(layer, "picture") + " " + Quoted(pair.name) +
                                           " has no cell count: it counts as 1 cell"});
        }
        ++layer;
    }
    ReportMissingLayers(layer, static_cast<int32_t>(text.size()), findings);
    if (layer == kLayers) ReportRest(split.rest, text, findings);
}

}  // namespace

// Names come back as written and in layer order, with empty and repeated ones kept.
std::vector<std::string> PictureFilesOf(std::string_view text) {
    std::vector<std::string> names;
    if (NamesSprites(text)) return names;
    for (const FilePair& pair : SplitFilePairs(text).pairs) names.push_back(pair.name);
    return names;
}

void CheckPicturePairs(std::string_view text, const DeclaredSprites* declared,
                       std::vector<Finding>& findings) {
    if (NamesSprites(text)) {
        CheckSpritePairs(text, declared, findings);
    } else {
        CheckFilePairs(text, findings);
    }
}

}  // namespace fxcommands
