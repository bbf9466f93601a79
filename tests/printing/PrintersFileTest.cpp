#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/PrintersFile.h"

using namespace kvplatform;

namespace {

TEST(PrintersFile, ReadsTheStandardFixture) {
    const PrintersFileResult r = ReadPrintersFile(FixturePath(QStringLiteral("standard.json")));
    ASSERT_TRUE(r.configuration) << r.error.toStdString();
    const SpoolerConfiguration& c = *r.configuration;
    ASSERT_EQ(c.printers.size(), 8u);
    EXPECT_EQ(c.defaultPrinter, QStringLiteral("Dot 180 Tractor"));

    const PrinterDescription& dot = c.printers[0];
    EXPECT_EQ(dot.privateSize, 824);
    EXPECT_EQ(dot.resolutions.front(), (Resolution{180, 180}));
    ASSERT_NE(dot.paper(9), nullptr);
    EXPECT_EQ(dot.paper(9)->width, 2100) << "a table code takes the table's size";
    EXPECT_EQ(dot.paper(9)->height, 2970);
    EXPECT_EQ(dot.paper(9)->margins, (PaperMargins{31, 42, 38, 42}));
    EXPECT_EQ(dot.paper(300)->width, 2540) << "a driver's own paper gives its size";
    EXPECT_EQ(dot.bin(8)->name, QStringLiteral("トラクタ"));
    EXPECT_FALSE(dot.supports(DM_COLOR));

    EXPECT_TRUE(c.printers[2].hidden);
    EXPECT_EQ(c.printers[1].resolutions.front(), (Resolution{600, 1200}));
    EXPECT_EQ(c.printers[5].fields & DM_ORIENTATION, 0u);
}

TEST(PrintersFile, EmptyFixtureHasNoPrinters) {
    const PrintersFileResult r = ReadPrintersFile(FixturePath(QStringLiteral("empty.json")));
    ASSERT_TRUE(r.configuration) << r.error.toStdString();
    EXPECT_TRUE(r.configuration->printers.empty());
    EXPECT_TRUE(r.configuration->defaultPrinter.isEmpty());
}

TEST(PrintersFile, BuiltInConfigurationIsOnePdfPrinter) {
    const SpoolerConfiguration c = BuiltInPdfConfiguration();
    ASSERT_EQ(c.printers.size(), 1u);
    const PrinterDescription& pdf = c.printers.front();
    EXPECT_EQ(pdf.name, BuiltInPdfPrinterName());
    EXPECT_FALSE(pdf.name.toUpper().contains(QStringLiteral("ACROBAT")));
    EXPECT_EQ(pdf.defaults.paper, DMPAPER_A4);
    EXPECT_FALSE(pdf.outputFolder.isEmpty());
}

struct BadFile {
    const char* what;
    const char* json;
    const char* errorMentions;
};

class MalformedPrintersFile : public ::testing::TestWithParam<BadFile> {};

// A printer that is valid, to be broken one way per case.
#define PRINTER_HEAD R"("name": "P", "driver": { "fields": ["paperSize"] }, "resolutions": [[300, 300]])"

TEST_P(MalformedPrintersFile, IsRefusedWithAClearError) {
    const BadFile& c = GetParam();
    const PrintersFileResult r = ReadPrintersJson(QByteArray(c.json), QString());
    EXPECT_FALSE(r.configuration) << c.what;
    EXPECT_TRUE(r.error.contains(QLatin1String(c.errorMentions))) << c.what << ": " << r.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPrintersFile,
    ::testing::Values(
        BadFile{"not JSON", "{ \"printers\": [", "not JSON"}, BadFile{"top level an array", "[]", "top level"},
        BadFile{"printers not an array", R"({"printers": {}})", "must be an array"},
        BadFile{"unknown top key", R"({"printers": [], "printer": []})", "unknown key \"printer\""},
        BadFile{"misspelt printer key",
                R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 9}], "hiden": true }]})",
                "unknown key \"hiden\""},
        BadFile{"no name",
                R"({"printers": [{"driver": {"fields": []}, "papers": [{"code": 9}], "resolutions": [[1,1]]}]})",
                "missing \"name\""},
        BadFile{"no papers", R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [] }]})", "at least one paper"},
        BadFile{"paper too wide",
                R"({"printers": [{ )" PRINTER_HEAD
                R"(, "papers": [{"code": 300, "name": "x", "width": 40000, "height": 10}] }]})",
                "\"width\" must be a whole number from 1 to 32767"},
        BadFile{"fractional size",
                R"({"printers": [{ )" PRINTER_HEAD
                R"(, "papers": [{"code": 300, "name": "x", "width": 10.5, "height": 10}] }]})",
                "whole number"},
        BadFile{"huge number", R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 1e300}] }]})", "\"code\""},
        BadFile{"own paper without size",
                R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 300, "name": "x"}] }]})",
                "missing \"width\""},
        BadFile{"margins eat the paper",
                R"({"printers": [{ )" PRINTER_HEAD
                R"(, "papers": [{"code": 9, "margins": {"left": 1100, "right": 1000}}] }]})",
                "no printable area"},
        BadFile{"duplicate paper code",
                R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 9}, {"code": 9}] }]})", "listed twice"},
        BadFile{"default paper not listed",
                R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 9}], "defaults": {"paper": 8} }]})",
                "default paper 8"},
        BadFile{
            "resolution not a pair",
            R"({"printers": [{"name": "P", "driver": {"fields": []}, "papers": [{"code": 9}], "resolutions": [[300]]}]})",
            "pair"},
        BadFile{
            "private area too large",
            R"({"printers": [{"name": "P", "driver": {"fields": [], "privateSize": 70000}, "papers": [{"code": 9}], "resolutions": [[300, 300]]}]})",
            "privateSize"},
        BadFile{
            "unknown field",
            R"({"printers": [{"name": "P", "driver": {"fields": ["colour"]}, "papers": [{"code": 9}], "resolutions": [[300, 300]]}]})",
            "unknown device-mode field \"colour\""},
        BadFile{"colour default without colour",
                R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 9}], "defaults": {"color": "color"} }]})",
                "colour is the default"},
        BadFile{"unknown orientation",
                R"({"printers": [{ )" PRINTER_HEAD
                R"(, "papers": [{"code": 9}], "defaults": {"orientation": "upright"} }]})",
                "unknown value \"upright\""},
        BadFile{"two printers of one name",
                R"({"printers": [{ )" PRINTER_HEAD R"(, "papers": [{"code": 9}] }, { )" PRINTER_HEAD
                R"(, "papers": [{"code": 9}] }]})",
                "used twice"},
        BadFile{
            "two defaults",
            R"({"printers": [{ )" PRINTER_HEAD
            R"(, "default": true, "papers": [{"code": 9}] }, {"name": "Q", "default": true, "driver": {"fields": []}, "resolutions": [[1, 1]], "papers": [{"code": 9}] }]})",
            "more than one default"}),
    NameFromWhat<BadFile>);

TEST(PrintersFile, MissingFileNamesThePath) {
    const PrintersFileResult r = ReadPrintersFile(QStringLiteral("/nonexistent/printers.json"));
    EXPECT_FALSE(r.configuration);
    EXPECT_TRUE(r.error.contains(QStringLiteral("/nonexistent/printers.json")));
}

}  // namespace
