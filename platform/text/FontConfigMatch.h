#pragma once
// Asks fontconfig for the font file of an installed family. Only a file whose
// own family names include the requested one counts: fontconfig would
// otherwise hand back some unrelated default face for any unknown name.
#include <QString>

#include <optional>

namespace kvplatform {

struct FontFileMatch {
    QString family;  // the requested family as fontconfig spells it
    QString file;
    int index = 0;        // face index inside a collection file
    bool bold = false;    // the file's own weight is bold (semibold or heavier)
    bool italic = false;  // the file's own slant is italic or oblique
};

// The best file of `family` for the style, or nothing when the family is not
// installed as an outline (TrueType/OpenType) font.
std::optional<FontFileMatch> MatchFontFile(const QString& family, bool bold, bool italic);

// Last resort when not even the default face is installed: fontconfig's best
// outline font for sans-serif text, whatever its family.
std::optional<FontFileMatch> MatchFallbackFontFile(bool bold, bool italic);

}  // namespace kvplatform
