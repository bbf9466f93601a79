#include "kvprev/platform/printing/PaperTable.h"

#include <cstdlib>
#include <iterator>

namespace kvplatform {

namespace {

constexpr int mm(double v) { return int(v * 1000 + 0.5); }
constexpr int in(double v) { return int(v * 25400 + 0.5); }

constexpr PaperSpec papers[] = {
    {DMPAPER_A4, "iso_a4_210x297mm", u"A4", mm(210), mm(297)},
    {DMPAPER_A3, "iso_a3_297x420mm", u"A3", mm(297), mm(420)},
    {DMPAPER_A5, "iso_a5_148x210mm", u"A5", mm(148), mm(210)},
    {DMPAPER_A6, "iso_a6_105x148mm", u"A6", mm(105), mm(148)},
    {66, "iso_a2_420x594mm", u"A2", mm(420), mm(594)},
    {0, "iso_a1_594x841mm", u"A1", mm(594), mm(841)},
    {0, "iso_a0_841x1189mm", u"A0", mm(841), mm(1189)},
    {DMPAPER_B4, "jis_b4_257x364mm", u"B4 (JIS)", mm(257), mm(364)},
    {DMPAPER_B5, "jis_b5_182x257mm", u"B5 (JIS)", mm(182), mm(257)},
    {88, "jis_b6_128x182mm", u"B6 (JIS)", mm(128), mm(182)},
    {0, "jis_b3_364x515mm", u"B3 (JIS)", mm(364), mm(515)},
    {DMPAPER_ISO_B4, "iso_b4_250x353mm", u"B4 (ISO)", mm(250), mm(353)},
    {DMPAPER_ENV_B5, "iso_b5_176x250mm", u"B5 (ISO)", mm(176), mm(250)},
    {0, "iso_b6_125x176mm", u"B6 (ISO)", mm(125), mm(176)},
    {DMPAPER_JAPANESE_POSTCARD, "jpn_hagaki_100x148mm", u"はがき", mm(100), mm(148)},
    {69, "jpn_oufuku_148x200mm", u"往復はがき", mm(148), mm(200)},
    {71, "jpn_kaku2_240x332mm", u"角形2号", mm(240), mm(332)},
    {72, "jpn_kaku3_216x277mm", u"角形3号", mm(216), mm(277)},
    {73, "jpn_chou3_120x235mm", u"長形3号", mm(120), mm(235)},
    {74, "jpn_chou4_90x205mm", u"長形4号", mm(90), mm(205)},
    {91, "jpn_you4_105x235mm", u"洋形4号", mm(105), mm(235)},
    {DMPAPER_LETTER, "na_letter_8.5x11in", u"レター", in(8.5), in(11)},
    {DMPAPER_LEGAL, "na_legal_8.5x14in", u"リーガル", in(8.5), in(14)},
    {3, "na_ledger_11x17in", u"タブロイド", in(11), in(17)},
    {6, "na_invoice_5.5x8.5in", u"ステートメント", in(5.5), in(8.5)},
    {7, "na_executive_7.25x10.5in", u"エグゼクティブ", in(7.25), in(10.5)},
    {14, "na_foolscap_8.5x13in", u"フォリオ", in(8.5), in(13)},
    {16, "na_10x14_10x14in", u"10x14", in(10), in(14)},
    {20, "na_number-10_4.125x9.5in", u"封筒 #10", in(4.125), in(9.5)},
    {37, "na_monarch_3.875x7.5in", u"封筒 Monarch", in(3.875), in(7.5)},
    {27, "iso_dl_110x220mm", u"封筒 DL", mm(110), mm(220)},
    {28, "iso_c5_162x229mm", u"封筒 C5", mm(162), mm(229)},
    {30, "iso_c4_229x324mm", u"封筒 C4", mm(229), mm(324)},
    {31, "iso_c6_114x162mm", u"封筒 C6", mm(114), mm(162)},
};

}  // namespace

std::span<const PaperSpec> PaperTable() { return papers; }

const PaperSpec* PaperByWindowsCode(int code) {
    if (code == 0) return nullptr;
    for (const PaperSpec& p : papers)
        if (p.windowsCode == code) return &p;
    return nullptr;
}

const PaperSpec* PaperByPwgName(std::string_view pwgName) {
    for (const PaperSpec& p : papers)
        if (pwgName == p.pwgName) return &p;
    return nullptr;
}

const PaperSpec* PaperBySize(int widthUm, int heightUm, int toleranceUm) {
    if (widthUm > heightUm) std::swap(widthUm, heightUm);
    const PaperSpec* best = nullptr;
    int bestDistance = 0;
    for (const PaperSpec& p : papers) {
        const int dw = std::abs(p.widthUm - widthUm);
        const int dh = std::abs(p.heightUm - heightUm);
        if (dw > toleranceUm || dh > toleranceUm) continue;
        if (best == nullptr || dw + dh < bestDistance) {
            best = &p;
            bestDistance = dw + dh;
        }
    }
    return best;
}

}  // namespace kvplatform
