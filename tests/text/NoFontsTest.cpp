// Text on a system without fonts: fontconfig is given a configuration with no
// font folders before anything starts. The program can tell (a query at
// start), the faces asked for are noted, and one warning names the first;
// drawing still works and draws no glyphs.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/OpDump.h"
#include "platform/text/FontAvailability.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("kvprev:")))
        warnings << message;
}

TEST(NoFonts, TheProgramCanTellAndOneWarningNamesTheFace)
{
    EXPECT_FALSE(TextFacesInstalled());
    qInstallMessageHandler(collectWarnings);
    TMetafile page;
    page.SetMMWidth(21000);
    page.SetMMHeight(29700);
    InfoDC printer(DeviceCaps::forPixels(4961, 7016, 600, 600));
    {
        TMetafileCanvas c(&page, &printer);
        for (const char* face : {"ＭＳ 明朝", "Arial", "ＭＳ 明朝"}) {
            c.Font().SetName(QString::fromUtf8(face));
            c.Font().SetHeight(-37);
            c.TextOut(200, 300, QStringLiteral("御見積書"));
        }
    }
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(UndrawableFaces(), (QStringList{QStringLiteral("ＭＳ 明朝"), QStringLiteral("Arial")}));
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("ＭＳ 明朝"))) << warnings[0].toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    // Before fontconfig or Qt read any configuration.
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig><cachedir>%1</cachedir></fontconfig>\n")
                   .arg(dir.filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
