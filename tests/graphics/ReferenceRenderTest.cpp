// Reference renders of a page with text from small to very large device
// sizes (the largest beyond what Qt keeps as glyph images), hairlines,
// shapes and clipped text, at device-pixel ratio 1 and 2 and as PDF. Faster
// painting must not change what is drawn: the inked area stays within a small
// tolerance of the references and the PDF keeps its text.
// Regenerate with KV_UPDATE_REFERENCES=1 after checking the pictures by eye.
#include "kvprev/platform/graphics/PicturePaint.h"
#include "kvprev/platform/graphics/RenderTargets.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace kvplatform;

namespace {

const QString kData = QStringLiteral(KV_TEST_DATA "/graphics/");

void drawScene(TCanvas& c) {
    c.Font().SetName(QStringLiteral("ＭＳ 明朝"));
    c.Brush().SetStyle(bsClear);
    const int heights[] = {37, 90, 180, 420};
    int y = 80;
    for (int h : heights) {
        c.Font().SetHeight(-h);
        c.TextOut(100, y, QStringLiteral("印刷 Ag%1").arg(h));
        y += h + 40;
    }
    c.Font().SetColor(clNavy);
    c.Font().SetHeight(-150);
    c.TextOut(100, y, QStringLiteral("色つき"));
    c.Font().SetColor(clBlack);
    c.Pen().SetWidth(0);
    for (int i = 0; i < 30; ++i) {
        c.MoveTo(80, 1500 + i * 14);
        c.LineTo(2020, 1500 + i * 14 + i);
    }
    c.Pen().SetWidth(6);
    c.Rectangle(100, 2000, 900, 2400);
    c.Brush().SetColor(clSilver);
    c.Ellipse(1000, 2000, 1900, 2400);
    c.Brush().SetStyle(bsClear);
    RECT clip{100, 2500, 1000, 2700};
    c.Font().SetHeight(-200);
    c.TextRect(clip, 60, 2480, QStringLiteral("切り取り文字"));
    c.Pen().SetWidth(0);
    c.Brush().SetColor(clBlack);
    c.FrameRect(RECT{1100, 2500, 2000, 2800});
}

TMetafile& scenePicture() {
    static TMetafile picture;
    if (picture.Empty()) {
        picture.SetMMWidth(21000);
        picture.SetMMHeight(29700);
        InfoDC reference(DeviceCaps::forPixels(2100, 2970, 254, 254));
        TMetafileCanvas c(&picture, &reference);
        drawScene(c);
    }
    return picture;
}

// The picture painted as the preview's image paints it, at the given ratio.
QImage renderAt(double dpr) {
    const QSize logical(420, 594);
    QImage image(logical * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPicture(painter, scenePicture(), QRect(QPoint(0, 0), logical));
    painter.end();
    return image;
}

long long inked(const QImage& image) {
    long long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += 255 - qGray(image.pixel(x, y));
    return n;
}

double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

void compareWithReference(const QImage& render, const QString& name) {
    const QString path = kData + name;
    if (qEnvironmentVariableIsSet("KV_UPDATE_REFERENCES")) {
        QDir().mkpath(kData);
        ASSERT_TRUE(render.save(path));
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "missing " << path.toStdString();
    const QImage image = render.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), image.size());
    // Ink: the sum of darkness, so that antialiased edges count by their share.
    const double ratio = double(inked(image)) / double(inked(reference));
    EXPECT_NEAR(ratio, 1.0, 0.005) << name.toStdString();
    EXPECT_LT(meanDifference(reference, image), 0.5) << name.toStdString();
}

TEST(ReferenceRender, AtDevicePixelRatio1) { compareWithReference(renderAt(1), QStringLiteral("reference-dpr1.png")); }

TEST(ReferenceRender, AtDevicePixelRatio2) { compareWithReference(renderAt(2), QStringLiteral("reference-dpr2.png")); }

TEST(ReferenceRender, PdfKeepsTextAndInk) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        PdfTarget pdf(path, 210, 297, 254);
        ASSERT_TRUE(pdf.isValid());
        const RECT all{0, 0, pdf.dc()->caps().horzRes, pdf.dc()->caps().vertRes};
        pdf.canvas().StretchDraw(all, scenePicture());
        ASSERT_TRUE(pdf.finish());
    }
    QProcess text;
    text.start(pdftotext, {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString extracted = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char* expected : {"印刷 Ag37", "印刷 Ag90", "印刷 Ag180", "印刷 Ag420", "色つき", "切り取り文字"})
        EXPECT_TRUE(extracted.contains(QString::fromUtf8(expected))) << extracted.toStdString();
    QProcess raster;
    raster.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(20000));
    compareWithReference(QImage(dir.filePath(QStringLiteral("page.png"))), QStringLiteral("reference-pdf.png"));
}

}  // namespace
