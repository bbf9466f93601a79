// QPainter drawing recorded into a picture stays vectors and text.
#include "Recording.h"

#include "kvprev/platform/graphics/MetafilePaintDevice.h"
#include "kvprev/platform/graphics/RenderTargets.h"

#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

void paintSample(TMetafile* picture) {
    MetafilePaintDevice device(picture, 400, 200);
    QPainter p(&device);
    QRadialGradient gradient(QPointF(100, 100), 80);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::red);
    p.setBrush(gradient);
    p.setPen(QPen(Qt::black, 2));
    p.drawPie(QRectF(20, 20, 160, 160), 0, 90 * 16);
    p.setFont(QFont(QStringLiteral("IPAGothic"), 12));
    p.drawText(QPointF(220, 100), QStringLiteral("北海道 5.2"));
    p.end();
}

TEST(QtRecording, PainterCallsBecomePathAndTextRecords) {
    TMetafile picture;
    paintSample(&picture);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 400);
    EXPECT_EQ(picture.Height(), 200);
    const QStringList ops = DumpPicture(*picture.Handle());
    ASSERT_EQ(ops.size(), 2);
    EXPECT_TRUE(ops[0].startsWith(QStringLiteral("QtPaint path at 100.0,20.0 size 80.0x80.0"))) << ops[0].toStdString();
    EXPECT_TRUE(ops[1].startsWith(QStringLiteral("QtPaint text at 220.0,100.0"))) << ops[1].toStdString();
    EXPECT_TRUE(ops[1].endsWith(QStringLiteral("'北海道 5.2'")));
}

TEST(QtRecording, PlaysStretchedIntoARectangle) {
    TMetafile picture;
    paintSample(&picture);
    RasterTarget target(800, 400);
    target.canvas().StretchDraw(RECT{0, 0, 800, 400}, picture);
    const QImage image = target.finish();
    // The quarter pie spans (200..360, 40..200) at twice the size: red at its outer edge.
    const QColor edge = image.pixelColor(330, 120);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 120);
    EXPECT_EQ(image.pixelColor(100, 350), QColor(Qt::white));
}

TEST(QtRecording, TextStaysTextInPdf) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    TMetafile picture;
    paintSample(&picture);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    {
        PdfTarget pdf(path, 210, 297, 254);
        pdf.canvas().StretchDraw(RECT{200, 300, 1900, 1150}, picture);
        ASSERT_TRUE(pdf.finish());
    }
    QProcess p;
    p.start(pdftotext, {path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("北海道")));
}

}  // namespace
