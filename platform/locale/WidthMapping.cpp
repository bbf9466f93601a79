#include "kvprev/platform/locale/WidthMapping.h"

#include <QHash>

namespace kvplatform {

namespace {

// Half-width katakana and signs (U+FF61..U+FF9F) and the full-width character
// each stands for; the voiced forms follow in their own table.
constexpr char16_t kKanaPairs[][2] = {
    {u'｡', u'。'}, {u'｢', u'「'}, {u'｣', u'」'}, {u'､', u'、'}, {u'･', u'・'}, {u'ｦ', u'ヲ'}, {u'ｧ', u'ァ'},
    {u'ｨ', u'ィ'}, {u'ｩ', u'ゥ'}, {u'ｪ', u'ェ'}, {u'ｫ', u'ォ'}, {u'ｬ', u'ャ'}, {u'ｭ', u'ュ'}, {u'ｮ', u'ョ'},
    {u'ｯ', u'ッ'}, {u'ｰ', u'ー'}, {u'ｱ', u'ア'}, {u'ｲ', u'イ'}, {u'ｳ', u'ウ'}, {u'ｴ', u'エ'}, {u'ｵ', u'オ'},
    {u'ｶ', u'カ'}, {u'ｷ', u'キ'}, {u'ｸ', u'ク'}, {u'ｹ', u'ケ'}, {u'ｺ', u'コ'}, {u'ｻ', u'サ'}, {u'ｼ', u'シ'},
    {u'ｽ', u'ス'}, {u'ｾ', u'セ'}, {u'ｿ', u'ソ'}, {u'ﾀ', u'タ'}, {u'ﾁ', u'チ'}, {u'ﾂ', u'ツ'}, {u'ﾃ', u'テ'},
    {u'ﾄ', u'ト'}, {u'ﾅ', u'ナ'}, {u'ﾆ', u'ニ'}, {u'ﾇ', u'ヌ'}, {u'ﾈ', u'ネ'}, {u'ﾉ', u'ノ'}, {u'ﾊ', u'ハ'},
    {u'ﾋ', u'ヒ'}, {u'ﾌ', u'フ'}, {u'ﾍ', u'ヘ'}, {u'ﾎ', u'ホ'}, {u'ﾏ', u'マ'}, {u'ﾐ', u'ミ'}, {u'ﾑ', u'ム'},
    {u'ﾒ', u'メ'}, {u'ﾓ', u'モ'}, {u'ﾔ', u'ヤ'}, {u'ﾕ', u'ユ'}, {u'ﾖ', u'ヨ'}, {u'ﾗ', u'ラ'}, {u'ﾘ', u'リ'},
    {u'ﾙ', u'ル'}, {u'ﾚ', u'レ'}, {u'ﾛ', u'ロ'}, {u'ﾜ', u'ワ'}, {u'ﾝ', u'ン'}, {u'ﾞ', u'゛'}, {u'ﾟ', u'゜'},
};

// Full-width voiced (゛) and semi-voiced (゜) katakana: the base and the mark.
constexpr char16_t kVoiced[][2] = {
    {u'ガ', u'カ'}, {u'ギ', u'キ'}, {u'グ', u'ク'}, {u'ゲ', u'ケ'}, {u'ゴ', u'コ'}, {u'ザ', u'サ'}, {u'ジ', u'シ'},
    {u'ズ', u'ス'}, {u'ゼ', u'セ'}, {u'ゾ', u'ソ'}, {u'ダ', u'タ'}, {u'ヂ', u'チ'}, {u'ヅ', u'ツ'}, {u'デ', u'テ'},
    {u'ド', u'ト'}, {u'バ', u'ハ'}, {u'ビ', u'ヒ'}, {u'ブ', u'フ'}, {u'ベ', u'ヘ'}, {u'ボ', u'ホ'}, {u'ヴ', u'ウ'},
};
constexpr char16_t kSemiVoiced[][2] = {
    {u'パ', u'ハ'}, {u'ピ', u'ヒ'}, {u'プ', u'フ'}, {u'ペ', u'ヘ'}, {u'ポ', u'ホ'},
};

// Latin-1 signs and their full-width forms (U+FFE0..U+FFE5).
constexpr char16_t kSignPairs[][2] = {
    {u'¢', u'￠'}, {u'£', u'￡'}, {u'¬', u'￢'}, {u'¯', u'￣'}, {u'¦', u'￤'}, {u'¥', u'￥'},
};

struct Tables {
    QHash<char16_t, char16_t> toFull;        // one half-width character
    QHash<char16_t, char16_t> toHalf;        // one full-width character
    QHash<char16_t, char16_t> voicedOf;      // full-width base -> voiced form
    QHash<char16_t, char16_t> semiVoicedOf;  // full-width base -> semi-voiced form
    QHash<char16_t, char16_t> baseOfVoiced;  // voiced form -> base
    QHash<char16_t, char16_t> baseOfSemi;    // semi-voiced form -> base

    Tables() {
        for (const auto& p : kKanaPairs) {
            toFull.insert(p[0], p[1]);
            toHalf.insert(p[1], p[0]);
        }
        for (const auto& p : kSignPairs) {
            toFull.insert(p[0], p[1]);
            toHalf.insert(p[1], p[0]);
        }
        for (const auto& p : kVoiced) {
            voicedOf.insert(p[1], p[0]);
            baseOfVoiced.insert(p[0], p[1]);
        }
        for (const auto& p : kSemiVoiced) {
            semiVoicedOf.insert(p[1], p[0]);
            baseOfSemi.insert(p[0], p[1]);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

QString ToFullWidth(QStringView text) {
    const Tables& t = tables();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ') {
            out.append(QChar(u'\u3000'));
        } else if (c >= 0x21 && c <= 0x7E) {
            out.append(QChar(char16_t(c + 0xFEE0)));
        } else if (auto full = t.toFull.constFind(c); full != t.toFull.cend()) {
            char16_t f = *full;
            // A following half-width voiced mark joins the kana when a joined form exists.
            const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
            if (next == u'ﾞ' && t.voicedOf.contains(f)) {
                f = t.voicedOf.value(f);
                ++i;
            } else if (next == u'ﾟ' && t.semiVoicedOf.contains(f)) {
                f = t.semiVoicedOf.value(f);
                ++i;
            }
            out.append(QChar(f));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

QString ToHalfWidth(QStringView text) {
    const Tables& t = tables();
    QString out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\u3000') {
            out.append(QChar(u' '));
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            out.append(QChar(char16_t(c - 0xFEE0)));
        } else if (auto half = t.toHalf.constFind(c); half != t.toHalf.cend()) {
            out.append(QChar(*half));
        } else if (auto base = t.baseOfVoiced.constFind(c); base != t.baseOfVoiced.cend()) {
            out.append(QChar(t.toHalf.value(*base)));
            out.append(QChar(u'ﾞ'));
        } else if (auto semi = t.baseOfSemi.constFind(c); semi != t.baseOfSemi.cend()) {
            out.append(QChar(t.toHalf.value(*semi)));
            out.append(QChar(u'ﾟ'));
        } else {
            out.append(qc);
        }
    }
    return out;
}

int LCMapStringW(LCID, DWORD flags, const WCHAR* src, int srcLen, WCHAR* dest, int destLen) {
    if (!src || destLen < 0) return 0;
    if (srcLen < 0) {
        srcLen = 0;
        while (src[srcLen]) ++srcLen;
        ++srcLen;  // the terminating zero is mapped too
    }
    const QStringView in(src, srcLen);
    QString out;
    if (flags == LCMAP_FULLWIDTH)
        out = ToFullWidth(in);
    else if (flags == LCMAP_HALFWIDTH)
        out = ToHalfWidth(in);
    else
        return 0;
    if (destLen == 0) return int(out.size());
    if (!dest || destLen < out.size()) return 0;
    std::copy(out.utf16(), out.utf16() + out.size(), reinterpret_cast<char16_t*>(dest));
    return int(out.size());
}

}  // namespace kvplatform
