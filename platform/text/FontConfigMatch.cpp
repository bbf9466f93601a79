#include "kvprev/platform/text/FontConfigMatch.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QMutex>

#include <memory>

namespace kvplatform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

QString StringOf(const FcChar8* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }

// The file's family name equal to `family` (ignoring case), if it has one.
std::optional<QString> OwnFamilyName(FcPattern* font, const QString& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const QString candidate = StringOf(name);
        if (candidate.compare(family, Qt::CaseInsensitive) == 0) return candidate;
    }
    return std::nullopt;
}

// HarfBuzz and QRawFont read sfnt files only; Type 1 and bitmap fonts are skipped.
bool IsOutlineSfnt(FcPattern* font) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const QString f = StringOf(format);
    return f == QLatin1String("TrueType") || f == QLatin1String("CFF");
}

// exactFamily false: any family will do (the file's first family name is reported).
std::optional<FontFileMatch> QueryFontconfig(const QString& family, bool bold, bool italic, bool exactFamily) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    FontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) return std::nullopt;
    // Sorted best first: the first file of the family that we can read wins.
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        std::optional<QString> own = OwnFamilyName(font, family);
        FcChar8* first = nullptr;
        if (!own && !exactFamily && FcPatternGetString(font, FC_FAMILY, 0, &first) == FcResultMatch)
            own = StringOf(first);
        if (!own || !IsOutlineSfnt(font)) continue;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FontFileMatch match;
        match.family = *own;
        match.file = StringOf(file);
        int value = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &value) == FcResultMatch) match.index = value;
        if (FcPatternGetInteger(font, FC_WEIGHT, 0, &value) == FcResultMatch) match.bold = value >= FC_WEIGHT_DEMIBOLD;
        if (FcPatternGetInteger(font, FC_SLANT, 0, &value) == FcResultMatch) match.italic = value != FC_SLANT_ROMAN;
        return match;
    }
    return std::nullopt;
}

std::optional<FontFileMatch> CachedQuery(const QString& family, bool bold, bool italic, bool exactFamily) {
    // Sorting the installed fonts takes milliseconds; every page asks again.
    static QMutex mutex;
    static QHash<QString, std::optional<FontFileMatch>> cache;
    const QString key = family.toCaseFolded() + QChar(u'\n') + QChar(bold ? u'b' : u'-') + QChar(italic ? u'i' : u'-') +
                        QChar(exactFamily ? u'=' : u'~');
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    std::optional<FontFileMatch> match =
        family.isEmpty() ? std::nullopt : QueryFontconfig(family, bold, italic, exactFamily);
    cache.insert(key, match);
    return match;
}

}  // namespace

std::optional<FontFileMatch> MatchFontFile(const QString& family, bool bold, bool italic) {
    return CachedQuery(family, bold, italic, true);
}

std::optional<FontFileMatch> MatchFallbackFontFile(bool bold, bool italic) {
    return CachedQuery(QStringLiteral("sans-serif"), bold, italic, false);
}

}  // namespace kvplatform
