// Running Japanese text set page after page with StringListOut: justified
// paragraphs with kinsoku, centred headings, a page number at the foot.
//
//   flowtext                 shows the preview window
//   flowtext --png FILE [N]  saves page N (default 1) as a picture instead
#include "kvprev/platform/graphics/RenderTargets.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QApplication>
#include <QImage>

using namespace kvplatform;

namespace {

struct Block {
    bool heading;
    const char16_t* text;
};

// A short essay, written for this sample.
const Block Essay[] = {
    {true, u"手紙を書くということ"},
    {false,
     u"電子メールやメッセージが当たり前になった今でも、手紙を書く人は少なくない。"
     u"便箋を選び、宛名を書き、切手を貼って投函するまでの手間は、送る側の気持ちをそのまま相手に伝えてくれる。"
     u"急ぎの用件には向かないが、急がないからこそ書けることもある。"},
    {false,
     u"手紙には決まった形がある。頭語で始まり、時候の挨拶を述べ、相手の安否を尋ねてから本題に入る。"
     u"最後は結びの挨拶と結語で締めくくり、日付、署名、宛名を添える。"
     u"形式ばって見えるかもしれないが、この順序があるおかげで、書き手は何から書けばよいか迷わずにすむ。"},
    {false,
     u"たとえば四月なら「春暖の候」、十月なら「秋冷の候」といった言葉が時候の挨拶に使われる。"
     u"もっとも、親しい相手への手紙なら「桜が見ごろになりました。」のような自分の言葉のほうが、かえって気持ちが伝わる"
     u"。"},
    {true, u"縦書きと横書き"},
    {false,
     u"日本語の手紙は、昔から縦書きが正式とされてきた。"
     u"一方、事務的な文書や仕事の連絡は横書きが多く、数字や英字（たとえば型番や "
     u"URL）を含む場合は横書きのほうが読みやすい。"
     u"どちらを選ぶかは、相手との関係と内容で決めればよい。"},
    {false,
     u"横書きの文章を組むときには、行の終わりと始まりに置いてはいけない文字に気を配る。"
     u"句読点の「、」や「。」、閉じ括弧の「」」や「）」が行頭に来ると読みにくく、開き括弧の「「」や「（」が行末に残るの"
     u"も落ち着かない。"
     u"こうした決まりを禁則処理といい、印刷物では昔から当然のこととして守られてきた。"},
    {false,
     u"禁則処理で文字を前後の行へ送ると、その行の文字間隔が変わる。"
     u"行末をそろえる両端揃えでは、追い出した行は少し広げ、追い込んだ行は少し詰めて、段落の右端をまっすぐに保つ。"
     u"わずかな違いだが、ページ全体を眺めたときの印象は大きく変わる。"},
    {true, u"書き損じと下書き"},
    {false,
     u"手紙は書き直しがきかない。だからこそ、まず下書きをして、声に出して読み返すとよい。"
     u"同じ言葉が続いていないか、敬語の使い方はおかしくないか、相手の名前を間違えていないかを確かめる。"
     u"特に名前の誤りは失礼にあたるので、封筒の宛名まで念入りに見直したい。"},
    {false,
     u"書き損じた便箋は、二重線で消して続けるのではなく、新しい紙に書き直すのが礼儀とされる。"
     u"ただし、家族や友人へのちょっとした便りなら、多少の書き損じもまた味わいになる。"
     u"大切なのは、相手のことを考えながら一文字ずつ書くことだろう。"},
    {false,
     u"最近は、パソコンで下書きをして、清書だけを手で書く人も多い。"
     u"印刷して読み返すと、画面では気づかなかった誤りや、行末の収まりの悪さが目に入る。"
     u"紙に刷ったときにどう見えるかを確かめられる印刷プレビューは、そのための心強い道具である。"},
    {true, u"封筒と切手"},
    {false,
     u"封筒の表には、郵便番号、住所、宛名を書く。住所は郵便番号の枠の右端にそろえて書き始め、宛名は中央に大きく書く。"
     u"裏には自分の住所と名前を書き、封をしたら「〆」の字を添える。"
     u"切手は料金が足りているかを確かめ、左上にまっすぐ貼る。"},
    {false,
     u"定形郵便物の大きさや重さには決まりがあり、これを超えると料金が変わる。"
     u"写真や厚手のカードを同封するときは、郵便局の窓口で量ってもらうと安心だ。"
     u"ポストに入れたあとは、もう取り戻せない。投函する前に、もう一度だけ読み返してみよう。"},
    {false,
     u"手紙が届くまでの数日間、書いた側は返事を待ち、受け取った側は返事を考える。"
     u"その時間もまた、手紙というやりとりの一部なのである。"},
    {true, u"季節の便り"},
    {false,
     u"年賀状や暑中見舞いは、一年に一度だけ便りを交わす相手とのつながりを保ってくれる。"
     u"印刷された文面に、手書きで一言を添えるだけでも、受け取る側の印象はずいぶん違う。"
     u"「お元気ですか。」の一行に、去年の出来事をひとつ書き加えれば、それはもう立派な手紙である。"},
    {false,
     u"暑中見舞いは梅雨が明けてから立秋の前日までに出し、それを過ぎたら残暑見舞いとする。"
     u"寒中見舞いは松の内が明けてから立春までに出すもので、喪中の相手への挨拶や、年賀状の返礼が遅れたときにも使われる。"
     u"季節の決まりごとを知っておくと、出す時期に迷わない。"},
    {false,
     u"絵はがきも手軽な便りのひとつだ。旅先の景色を選び、短い言葉を書いて送る。"
     u"表の半分が通信欄になっているので、長い文章は書けないが、かえって言葉を選ぶ楽しみがある。"
     u"旅から帰ったあとに届くはがきは、送った本人にとっても旅の思い出になる。"},
    {true, u"お礼状"},
    {false,
     u"贈り物をいただいたら、なるべく早くお礼状を出す。遅くとも三日以内が目安とされる。"
     u"品物の感想を具体的に書くと、贈った側は選んでよかったと思えるものだ。"
     u"「さっそく家族でいただきました。」と書くだけで、届いたことと喜んだことが同時に伝わる。"},
    {false,
     u"仕事でお世話になった人へのお礼状は、形式を守りつつも、決まり文句だけで終わらせないようにしたい。"
     u"打ち合わせで印象に残った言葉や、教わったことがどう役に立ったかを一つ書き添えると、相手の記憶にも残る。"
     u"丁寧な一通は、次の仕事へのよい橋渡しにもなる（メールで済ませるより、ずっと）。"},
    {false,
     u"手紙を書く習慣は、思っているより簡単に身につく。"
     u"机の引き出しに便箋と封筒、何枚かの切手を入れておくだけでよい。"
     u"書きたいと思ったときにすぐ書ける用意があれば、あとは相手の顔を思い浮かべて、最初の一行を書き出すだけだ。"},
};

constexpr int Xl = 250, Xr = 1850, Top = 250, Bottom = 2650;

class EssayLayout {
public:
    explicit EssayLayout(TkvPrev& prev) : prev_(prev) {}

    void run() {
        prev_.BeginDoc();
        startPage();
        for (const Block& block : Essay) {
            if (block.heading) {
                // A heading never ends a page: it keeps its first lines with it.
                if (y_ + 5 * HeadingPitch > Bottom) nextPage();
                if (y_ > Top) y_ += BodyPitch;
                flow(QString::fromUtf16(block.text), {foCenter}, -55, HeadingPitch);
                y_ += BodyPitch / 2;
            } else {
                // Paragraphs open with an ideographic space, as Japanese prose does.
                flow(QStringLiteral("\u3000") + QString::fromUtf16(block.text), {foJustify}, -40, BodyPitch);
            }
        }
        prev_.EndDoc();
    }

private:
    static constexpr int BodyPitch = 64, HeadingPitch = 90;

    void setFont(int height) {
        TFont& font = prev_.Canvas()->Font();
        font.SetName(QStringLiteral("IPAMincho"));
        font.SetHeight(height);
    }
    void startPage() {
        ++page_;
        setFont(-32);
        const QString number = QStringLiteral("— %1 —").arg(page_);
        prev_.Canvas()->TextOut((Xl + Xr - prev_.Canvas()->TextWidth(number)) / 2, Bottom + 120, number);
        y_ = Top;
    }
    void nextPage() {
        prev_.NewPage();
        startPage();
    }
    // One paragraph, continued on new pages until all of it is drawn.
    void flow(const QString& text, TFormatOptions options, int height, int pitch) {
        TStringList paragraph;
        paragraph.Add(text);
        for (;;) {
            setFont(height);
            y_ = prev_.StringListOut(paragraph, options, Xl, Xr, y_, Bottom - pitch, pitch, 2);
            if (paragraph.Count() == 0) break;
            nextPage();
        }
    }

    TkvPrev& prev_;
    int page_ = 0;
    int y_ = Top;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterPreviewWindow();
    TkvPrev prev(nullptr);
    prev.SetTitle(QStringLiteral("手紙を書くということ"));
    EssayLayout(prev).run();

    const QStringList args = app.arguments();
    const int png = int(args.indexOf(QStringLiteral("--png")));
    if (png < 0) {
        prev.ShowModal();
        return 0;
    }
    if (png + 1 >= args.size()) return 2;
    const int page = png + 2 < args.size() ? args[png + 2].toInt() : 1;
    TMetafile* picture = prev.GetMetaImage(page);
    if (!picture) return 1;
    // 100 dpi: the whole page, legible.
    const int w = prev.PaperWidth() * 100 / 254, h = prev.PaperHeight() * 100 / 254;
    RasterTarget target(w, h, 100);
    target.canvas().StretchDraw(RECT{0, 0, w, h}, *picture);
    // Black text on white paper: grey levels keep the file small.
    return target.finish().convertToFormat(QImage::Format_Grayscale8).save(args[png + 1]) ? 0 : 1;
}
