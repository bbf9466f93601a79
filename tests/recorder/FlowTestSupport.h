#pragma once
// What flowing text drew: the ExtTextOutW records of a recorded page, and a
// page canvas set in IPAGothic at an em of 40 page units, where every
// full-width character advances 40 and every half-width one 20.
#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/recorder/kvPrev.h"

#include <QString>

#include <string>
#include <vector>

struct DrawnLine {
    int x = 0, y = 0;
    QString text;
    std::vector<int> dx;
};

inline std::vector<DrawnLine> DrawnLines(const kvplatform::TMetafile& page) {
    std::vector<DrawnLine> out;
    page.Handle()->play([&](const kvplatform::DrawOp& op) {
        if (const auto* t = std::get_if<kvplatform::OpExtTextOut>(&op))
            out.push_back({t->pt.x, t->pt.y, QString::fromUtf16(t->text.data, t->text.size),
                           std::vector<int>(t->dx.begin(), t->dx.end())});
    });
    return out;
}

inline void UseFlowFont(kvplatform::TCanvas& canvas, int em = 40, const char16_t* face = u"IPAGothic") {
    kvplatform::LOGFONTW lf;
    lf.lfHeight = -em;
    const std::u16string name(face);
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    canvas.Font().SetHandle(kvplatform::CreateFontIndirectW(&lf));
}

inline void SetParagraphs(kvplatform::TStringList& list, std::initializer_list<QString> items) {
    list.Clear();
    for (const QString& s : items) list.Add(s);
}
