#include "kvprev/platform/printing/PrintersFile.h"

#include "kvprev/platform/printing/PaperTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace kvplatform {

namespace {

constexpr int MaxPrinters = 256;
constexpr int MaxPapers = 512;
constexpr int MaxBins = 64;
constexpr int MaxResolutions = 32;
constexpr int MaxNameLength = 255;
constexpr int MaxCopiesLimit = 9999;

struct FieldName {
    const char* name;
    DWORD bit;
};

constexpr FieldName fieldNames[] = {
    {"orientation", DM_ORIENTATION},
    {"paperSize", DM_PAPERSIZE},
    {"paperLength", DM_PAPERLENGTH},
    {"paperWidth", DM_PAPERWIDTH},
    {"scale", DM_SCALE},
    {"copies", DM_COPIES},
    {"defaultSource", DM_DEFAULTSOURCE},
    {"printQuality", DM_PRINTQUALITY},
    {"color", DM_COLOR},
    {"duplex", DM_DUPLEX},
    {"yResolution", DM_YRESOLUTION},
    {"ttOption", DM_TTOPTION},
    {"collate", DM_COLLATE},
    {"formName", DM_FORMNAME},
};

struct Choice {
    const char* name;
    SHORT value;
};

constexpr Choice orientationChoices[] = {{"portrait", DMORIENT_PORTRAIT}, {"landscape", DMORIENT_LANDSCAPE}};
constexpr Choice colorChoices[] = {{"monochrome", DMCOLOR_MONOCHROME}, {"color", DMCOLOR_COLOR}};
constexpr Choice duplexChoices[] = {
    {"simplex", DMDUP_SIMPLEX}, {"vertical", DMDUP_VERTICAL}, {"horizontal", DMDUP_HORIZONTAL}};

// Thrown inside the reader only; becomes the result's error text.
struct BadFile {
    QString message;
};

// A JSON object being read, with the path to it for error messages.
class Node {
public:
    Node(QJsonObject object, QString where) : object_(std::move(object)), where_(std::move(where)) {}

    [[noreturn]] void fail(const QString& what) const { throw BadFile{where_ + ": " + what}; }

    void allowOnly(std::initializer_list<const char*> keys) const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == QLatin1String(k);
            if (!known) fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return object_.value(QLatin1String(key)); }

    QString string(const char* key, bool required, const QString& fallback = {}) const {
        if (!has(key)) {
            if (required) fail(QStringLiteral("missing \"%1\"").arg(key));
            return fallback;
        }
        const QJsonValue v = value(key);
        if (!v.isString()) fail(QStringLiteral("\"%1\" must be a string").arg(key));
        return v.toString();
    }

    QString name(const char* key) const {
        const QString s = string(key, true);
        if (s.isEmpty() || s.size() > MaxNameLength)
            fail(QStringLiteral("\"%1\" must have 1 to %2 characters").arg(key).arg(MaxNameLength));
        return s;
    }

    bool boolean(const char* key, bool fallback) const {
        if (!has(key)) return fallback;
        const QJsonValue v = value(key);
        if (!v.isBool()) fail(QStringLiteral("\"%1\" must be true or false").arg(key));
        return v.toBool();
    }

    int integer(const char* key, int min, int max, std::optional<int> fallback = std::nullopt) const {
        if (!has(key)) {
            if (!fallback) fail(QStringLiteral("missing \"%1\"").arg(key));
            return *fallback;
        }
        return checkedInteger(value(key), key, min, max);
    }

    int checkedInteger(const QJsonValue& v, const QString& what, int min, int max) const {
        const double d = v.toDouble();
        if (!v.isDouble() || !(d >= min && d <= max) || d != double(qint64(d)))
            fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(what).arg(min).arg(max));
        return int(d);
    }

    template <std::size_t N>
    SHORT choice(const char* key, const Choice (&choices)[N], SHORT fallback) const {
        if (!has(key)) return fallback;
        const QString s = string(key, true);
        for (const Choice& c : choices)
            if (s == QLatin1String(c.name)) return c.value;
        fail(QStringLiteral("\"%1\" has the unknown value \"%2\"").arg(key, s));
    }

    QJsonArray array(const char* key, int maxItems, bool required) const {
        if (!has(key)) {
            if (required) fail(QStringLiteral("missing \"%1\"").arg(key));
            return {};
        }
        const QJsonValue v = value(key);
        if (!v.isArray()) fail(QStringLiteral("\"%1\" must be an array").arg(key));
        const QJsonArray a = v.toArray();
        if (a.size() > maxItems) fail(QStringLiteral("\"%1\" has more than %2 entries").arg(key).arg(maxItems));
        return a;
    }

    Node child(const char* key) const {
        const QJsonValue v = value(key);
        if (!v.isObject()) fail(QStringLiteral("\"%1\" must be an object").arg(key));
        return Node(v.toObject(), where_ + "." + key);
    }

    Node item(const QJsonArray& a, int i, const char* what) const {
        if (!a.at(i).isObject()) fail(QStringLiteral("%1 %2 must be an object").arg(what).arg(i + 1));
        return Node(a.at(i).toObject(), QStringLiteral("%1 %2 %3").arg(where_, what).arg(i + 1));
    }

    const QString& where() const { return where_; }

private:
    QJsonObject object_;
    QString where_;
};

PaperMargins readMargins(const Node& n) {
    n.allowOnly({"left", "top", "right", "bottom"});
    PaperMargins m;
    m.left = n.integer("left", 0, MaxPaperEdge, 0);
    m.top = n.integer("top", 0, MaxPaperEdge, 0);
    m.right = n.integer("right", 0, MaxPaperEdge, 0);
    m.bottom = n.integer("bottom", 0, MaxPaperEdge, 0);
    return m;
}

Resolution readResolution(const Node& owner, const QJsonValue& v, const QString& what) {
    const QJsonArray pair = v.toArray();
    if (!v.isArray() || pair.size() != 2)
        owner.fail(QStringLiteral("%1 must be a pair [x, y] of dots per inch").arg(what));
    return Resolution{owner.checkedInteger(pair.at(0), what + " x", 1, 32767),
                      owner.checkedInteger(pair.at(1), what + " y", 1, 32767)};
}

DWORD readFields(const Node& driver) {
    DWORD fields = 0;
    const QJsonArray names = driver.array("fields", 32, true);
    for (const QJsonValue& v : names) {
        bool known = false;
        for (const FieldName& f : fieldNames) {
            if (v.toString() == QLatin1String(f.name)) {
                fields |= f.bit;
                known = true;
            }
        }
        if (!known) driver.fail(QStringLiteral("unknown device-mode field \"%1\"").arg(v.toString()));
    }
    return fields;
}

void readDriver(const Node& n, PrinterDescription& p) {
    n.allowOnly({"name", "version", "privateSize", "fields"});
    p.driverName = n.string("name", false, p.name);
    p.driverVersion = WORD(n.integer("version", 0, 0xFFFF, 0));
    p.privateSize = WORD(n.integer("privateSize", 0, MaxDriverPrivateSize, 0));
    p.fields = readFields(n);
}

PaperEntry readPaper(const Node& n, const PaperMargins& fallbackMargins) {
    n.allowOnly({"code", "name", "width", "height", "margins"});
    PaperEntry e;
    e.code = SHORT(n.integer("code", 1, 32767));
    const PaperSpec* standard = PaperByWindowsCode(e.code);
    e.name = standard != nullptr && !n.has("name") ? QString::fromUtf16(standard->name) : n.name("name");
    if (standard != nullptr) {
        e.width = n.integer("width", 1, MaxPaperEdge, TenthMmFromUm(standard->widthUm));
        e.height = n.integer("height", 1, MaxPaperEdge, TenthMmFromUm(standard->heightUm));
        e.keyword = standard->pwgName;
    } else {
        e.width = n.integer("width", 1, MaxPaperEdge);
        e.height = n.integer("height", 1, MaxPaperEdge);
    }
    e.margins = n.has("margins") ? readMargins(n.child("margins")) : fallbackMargins;
    if (e.margins.left + e.margins.right >= e.width || e.margins.top + e.margins.bottom >= e.height)
        n.fail(QStringLiteral("margins leave no printable area"));
    return e;
}

void readDefaults(const Node& n, PrinterDescription& p) {
    n.allowOnly({"orientation", "paper", "bin", "copies", "color", "duplex", "collate", "resolution"});
    DriverDefaults& d = p.defaults;
    d.orientation = n.choice("orientation", orientationChoices, d.orientation);
    d.paper = SHORT(n.integer("paper", 1, 32767, p.papers.front().code));
    d.bin = SHORT(n.integer("bin", 1, 32767, p.bins.empty() ? 0 : p.bins.front().code));
    d.copies = SHORT(n.integer("copies", 1, p.maxCopies, 1));
    d.color = n.choice("color", colorChoices, d.color);
    d.duplex = n.choice("duplex", duplexChoices, d.duplex);
    d.collate = n.boolean("collate", false) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    if (n.has("resolution")) d.resolution = readResolution(n, n.value("resolution"), QStringLiteral("resolution"));
}

void checkDefaults(const Node& n, const PrinterDescription& p) {
    const DriverDefaults& d = p.defaults;
    if (p.paper(d.paper) == nullptr)
        n.fail(QStringLiteral("the default paper %1 is not in the paper list").arg(d.paper));
    if (!p.bins.empty() && p.bin(d.bin) == nullptr)
        n.fail(QStringLiteral("the default bin %1 is not in the bin list").arg(d.bin));
    if (std::find(p.resolutions.begin(), p.resolutions.end(), d.resolution) == p.resolutions.end())
        n.fail(QStringLiteral("the default resolution is not in the resolution list"));
    if (d.color == DMCOLOR_COLOR && !p.colorCapable())
        n.fail(QStringLiteral("colour is the default but the driver lacks the \"color\" field"));
    if (d.duplex != DMDUP_SIMPLEX && !p.supports(DM_DUPLEX))
        n.fail(QStringLiteral("duplex is the default but the driver lacks the \"duplex\" field"));
}

PrinterDescription readPrinter(const Node& n, const QString& baseFolder, bool& isDefault) {
    n.allowOnly({"name", "hidden", "default", "driver", "papers", "bins", "resolutions", "maxCopies", "customMargins",
                 "defaults", "outputFolder"});
    PrinterDescription p;
    p.name = n.name("name");
    p.hidden = n.boolean("hidden", false);
    isDefault = n.boolean("default", false);
    if (!n.has("driver")) n.fail(QStringLiteral("missing \"driver\""));
    readDriver(n.child("driver"), p);
    p.customMargins = n.has("customMargins") ? readMargins(n.child("customMargins")) : PaperMargins{};

    const QJsonArray papers = n.array("papers", MaxPapers, true);
    if (papers.isEmpty()) n.fail(QStringLiteral("a printer needs at least one paper"));
    QSet<int> codes;
    for (int i = 0; i < papers.size(); ++i) {
        PaperEntry e = readPaper(n.item(papers, i, "paper"), p.customMargins);
        if (codes.contains(e.code)) n.fail(QStringLiteral("paper code %1 is listed twice").arg(e.code));
        codes.insert(e.code);
        p.papers.push_back(std::move(e));
    }

    const QJsonArray bins = n.array("bins", MaxBins, false);
    codes.clear();
    for (int i = 0; i < bins.size(); ++i) {
        const Node b = n.item(bins, i, "bin");
        b.allowOnly({"code", "name"});
        BinEntry e{SHORT(b.integer("code", 1, 32767)), b.name("name"), {}};
        if (codes.contains(e.code)) n.fail(QStringLiteral("bin code %1 is listed twice").arg(e.code));
        codes.insert(e.code);
        p.bins.push_back(std::move(e));
    }

    const QJsonArray resolutions = n.array("resolutions", MaxResolutions, true);
    if (resolutions.isEmpty()) n.fail(QStringLiteral("a printer needs at least one resolution"));
    for (int i = 0; i < resolutions.size(); ++i)
        p.resolutions.push_back(readResolution(n, resolutions.at(i), QStringLiteral("resolution %1").arg(i + 1)));
    p.defaults.resolution = p.resolutions.front();

    p.maxCopies = n.integer("maxCopies", 1, MaxCopiesLimit, p.supports(DM_COPIES) ? 999 : 1);
    if (n.has("defaults"))
        readDefaults(n.child("defaults"), p);
    else
        readDefaults(Node(QJsonObject{}, n.where() + ".defaults"), p);
    checkDefaults(n, p);

    const QString folder = n.string("outputFolder", false);
    if (!folder.isEmpty()) p.outputFolder = QDir::isAbsolutePath(folder) ? folder : QDir(baseFolder).filePath(folder);
    return p;
}

}  // namespace

PrintersFileResult ReadPrintersJson(const QByteArray& json, const QString& baseFolder) {
    if (json.size() > MaxPrintersFileSize)
        return {std::nullopt, QStringLiteral("printers file: larger than %1 bytes").arg(MaxPrintersFileSize)};
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("printers file: not JSON (%1 at offset %2)")
                                  .arg(parseError.errorString())
                                  .arg(parseError.offset)};
    if (!doc.isObject()) return {std::nullopt, QStringLiteral("printers file: the top level must be an object")};
    try {
        const Node top(doc.object(), QStringLiteral("printers file"));
        top.allowOnly({"printers", "formsWritable"});
        SpoolerConfiguration config;
        config.formsWritable = top.boolean("formsWritable", true);
        const QJsonArray printers = top.array("printers", MaxPrinters, true);
        QSet<QString> names;
        for (int i = 0; i < printers.size(); ++i) {
            bool isDefault = false;
            PrinterDescription p = readPrinter(top.item(printers, i, "printer"), baseFolder, isDefault);
            if (names.contains(p.name)) top.fail(QStringLiteral("the printer name \"%1\" is used twice").arg(p.name));
            names.insert(p.name);
            if (isDefault) {
                if (!config.defaultPrinter.isEmpty()) top.fail(QStringLiteral("more than one default printer"));
                config.defaultPrinter = p.name;
            }
            config.printers.push_back(std::move(p));
        }
        return {std::move(config), {}};
    } catch (const BadFile& bad) {
        return {std::nullopt, bad.message};
    }
}

PrintersFileResult ReadPrintersFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("printers file %1: %2").arg(path, file.errorString())};
    if (file.size() > MaxPrintersFileSize)
        return {std::nullopt,
                QStringLiteral("printers file %1: larger than %2 bytes").arg(path).arg(MaxPrintersFileSize)};
    PrintersFileResult result = ReadPrintersJson(file.read(MaxPrintersFileSize + 1), QFileInfo(path).absolutePath());
    if (!result.configuration) result.error = path + ": " + result.error;
    return result;
}

}  // namespace kvplatform
