#include "kvprev/platform/text/FaceSubstitution.h"

#include "kvprev/platform/text/FontConfigMatch.h"

#include <iterator>

namespace kvplatform {

namespace {

struct FaceAlias {
    const char16_t* windowsName;
    const char16_t* family;
};

// Windows Japanese faces and the metric-compatible IPA faces drawn in their
// place (P = proportional, as in the Windows names).
constexpr FaceAlias kFaceAliases[] = {
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"}, {u"MS PGothic", u"IPAPGothic"},  {u"ＭＳ ゴシック", u"IPAGothic"},
    {u"MS Gothic", u"IPAGothic"},        {u"ＭＳ Ｐ明朝", u"IPAPMincho"}, {u"MS PMincho", u"IPAPMincho"},
    {u"ＭＳ 明朝", u"IPAMincho"},        {u"MS Mincho", u"IPAMincho"},
};

}  // namespace

QString DefaultFaceFamily() { return QStringLiteral("IPAPGothic"); }

QString SubstituteFaceName(const QString& requested) {
    // Face names compare without regard to case, as the Windows font mapper does.
    for (const FaceAlias& alias : kFaceAliases) {
        if (requested.compare(QString::fromUtf16(alias.windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(alias.family);
    }
    if (const std::optional<FontFileMatch> installed = MatchFontFile(requested, false, false)) return installed->family;
    return DefaultFaceFamily();
}

}  // namespace kvplatform
