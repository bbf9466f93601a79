#include "platform/printing/CupsSpooler.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <span>

namespace {

// ---- owners of libcups objects --------------------------------------------------

class DestList {
public:
    DestList() { count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_); }
    ~DestList() { cupsFreeDests(count_, dests_); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    std::span<cups_dest_t> all() const { return {dests_, std::size_t(std::max(count_, 0))}; }

private:
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
};

struct DestDeleter {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

struct InfoDeleter {
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

class Options {
public:
    explicit Options(const CupsOptionList& list)
    {
        for (const auto& [name, value] : list)
            count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    ~Options() { cupsFreeOptions(count_, options_); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::string destName(const cups_dest_t& d)
{
    std::string name = d.name != nullptr ? d.name : "";
    if (d.instance != nullptr)
        name += std::string("/") + d.instance;
    return name;
}

DestPtr namedDest(const std::string& fullName)
{
    const std::size_t slash = fullName.find('/');
    const std::string name = fullName.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : fullName.substr(slash + 1);
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str()));
}

QString cupsError(const char* call)
{
    return QStringLiteral("CUPS: %1 failed: %2").arg(QLatin1String(call), QString::fromUtf8(cupsLastErrorString()));
}

std::vector<std::string> strings(ipp_attribute_t* attr)
{
    std::vector<std::string> out;
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i)
        if (const char* s = ippGetString(attr, i, nullptr); s != nullptr)
            out.emplace_back(s);
    return out;
}

std::string firstString(ipp_attribute_t* attr)
{
    const std::vector<std::string> all = strings(attr);
    return all.empty() ? std::string() : all.front();
}

Resolution resolutionAt(ipp_attribute_t* attr, int i)
{
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, i, &y, &units);
    if (units == IPP_RES_PER_CM)
        return Resolution{int(x * 2.54 + 0.5), int(y * 2.54 + 0.5)};
    return Resolution{x, y};
}

// Closes a submission that went wrong: the document request is finished (its
// response read) and the job cancelled, so nothing stays open on the server.
// Returns what failed on the way, to add to the first error.
QString abandonJob(cups_dest_t* dest, cups_dinfo_t* info, int jobId, bool documentOpen)
{
    QString more;
    if (documentOpen && cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) > IPP_STATUS_OK_EVENTS_COMPLETE)
        more += QStringLiteral("; ") + cupsError("cupsFinishDestDocument");
    if (jobId > 0 && cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId) > IPP_STATUS_OK_EVENTS_COMPLETE)
        more += QStringLiteral("; job %1 could not be cancelled: ").arg(jobId) + cupsError("cupsCancelDestJob");
    return more;
}

}  // namespace

std::vector<SpoolerPrinterEntry> CupsSpooler::enumerate()
{
    DestList dests;
    std::vector<SpoolerPrinterEntry> out;
    for (const cups_dest_t& d : dests.all())
        out.push_back({QString::fromStdString(destName(d)), false});
    lastError_ = out.empty() && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? cupsError("cupsGetDests2") : QString();
    return out;
}

QString CupsSpooler::defaultPrinter()
{
    DestList dests;
    for (const cups_dest_t& d : dests.all())
        if (d.is_default)
            return QString::fromStdString(destName(d));
    return {};
}

std::optional<CupsCapabilities> CupsSpooler::readCapabilities(const std::string& name)
{
    DestPtr dest = namedDest(name);
    if (!dest) {
        lastError_ = cupsError("cupsGetNamedDest");
        return std::nullopt;
    }
    InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) {
        lastError_ = cupsError("cupsCopyDestInfo");
        return std::nullopt;
    }
    http_t* const http = CUPS_HTTP_DEFAULT;
    cups_dest_t* const d = dest.get();
    cups_dinfo_t* const i = info.get();

    CupsCapabilities caps;
    caps.destName = name;
    if (const char* model = cupsGetOption("printer-make-and-model", d->num_options, d->options))
        caps.makeAndModel = QString::fromUtf8(model);

    const int mediaCount = cupsGetDestMediaCount(http, d, i, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int n = 0; n < mediaCount && n < 512; ++n) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(http, d, i, n, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        CupsMedium m;
        m.name = size.media;
        if (const char* local = cupsLocalizeDestMedia(http, d, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            m.localized = QString::fromUtf8(local);
        m.width = size.width;
        m.length = size.length;
        m.left = size.left;
        m.top = size.top;
        m.right = size.right;
        m.bottom = size.bottom;
        caps.media.push_back(std::move(m));
    }
    // The user's own default (lpoptions) first, then the queue's media-default;
    // cupsGetDestMediaDefault alone answers Letter for an A4 queue.
    if (const char* own = cupsGetOption(CUPS_MEDIA, d->num_options, d->options))
        caps.defaultMedia = own;
    if (caps.defaultMedia.empty())
        caps.defaultMedia = firstString(cupsFindDestDefault(http, d, i, CUPS_MEDIA));
    cups_size_t defaultSize{};
    if (caps.defaultMedia.empty() && cupsGetDestMediaDefault(http, d, i, CUPS_MEDIA_FLAGS_DEFAULT, &defaultSize))
        caps.defaultMedia = defaultSize.media;
    for (const std::string& m : strings(cupsFindDestSupported(http, d, i, CUPS_MEDIA)))
        caps.customSizes = caps.customSizes || m.rfind("custom_min_", 0) == 0;

    for (const std::string& s : strings(cupsFindDestSupported(http, d, i, CUPS_MEDIA_SOURCE))) {
        const char* local = cupsLocalizeDestValue(http, d, i, CUPS_MEDIA_SOURCE, s.c_str());
        caps.sources.push_back({s, local != nullptr ? QString::fromUtf8(local) : QString()});
    }
    caps.defaultSource = firstString(cupsFindDestDefault(http, d, i, CUPS_MEDIA_SOURCE));
    caps.sides = strings(cupsFindDestSupported(http, d, i, CUPS_SIDES));
    caps.defaultSides = firstString(cupsFindDestDefault(http, d, i, CUPS_SIDES));
    caps.colorModes = strings(cupsFindDestSupported(http, d, i, CUPS_PRINT_COLOR_MODE));
    caps.defaultColorMode = firstString(cupsFindDestDefault(http, d, i, CUPS_PRINT_COLOR_MODE));

    if (ipp_attribute_t* res = cupsFindDestSupported(http, d, i, "printer-resolution");
        res != nullptr && ippGetValueTag(res) == IPP_TAG_RESOLUTION)
        for (int n = 0; n < ippGetCount(res) && n < 32; ++n)
            caps.resolutions.push_back(resolutionAt(res, n));
    if (ipp_attribute_t* res = cupsFindDestDefault(http, d, i, "printer-resolution");
        res != nullptr && ippGetValueTag(res) == IPP_TAG_RESOLUTION)
        caps.defaultResolution = resolutionAt(res, 0);

    if (ipp_attribute_t* copies = cupsFindDestSupported(http, d, i, CUPS_COPIES); copies != nullptr) {
        int upper = 1;
        if (ippGetValueTag(copies) == IPP_TAG_RANGE)
            ippGetRange(copies, 0, &upper);
        else if (ippGetValueTag(copies) == IPP_TAG_INTEGER)
            upper = ippGetInteger(copies, 0);
        caps.maxCopies = upper;
    }
    const std::vector<std::string> handling = strings(cupsFindDestSupported(http, d, i, "multiple-document-handling"));
    caps.collation = std::find(handling.begin(), handling.end(), "separate-documents-collated-copies") != handling.end();
    lastError_.clear();
    return caps;
}

std::optional<PrinterDescription> CupsSpooler::describe(const QString& name)
{
    if (auto it = described_.find(name); it != described_.end())
        return it->second;
    const std::optional<CupsCapabilities> caps = readCapabilities(name.toStdString());
    if (!caps)
        return std::nullopt;
    PrinterDescription p = DescribeCupsPrinter(*caps);
    described_.emplace(name, p);
    return p;
}

SpoolResult CupsSpooler::submit(SpoolJob job)
{
    SpoolResult result;
    const std::optional<PrinterDescription> printer = describe(job.printerName);
    if (!printer) {
        result.error = lastError_.isEmpty() ? QStringLiteral("CUPS: no destination \"%1\"").arg(job.printerName) : lastError_;
        return result;
    }
    DestPtr dest = namedDest(printer->cupsName);
    if (!dest) {
        result.error = cupsError("cupsGetNamedDest");
        return result;
    }
    InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) {
        result.error = cupsError("cupsCopyDestInfo");
        return result;
    }
    const Options options(CupsJobOptions(*printer, DevModeHeader(job.devMode)));
    const QByteArray title = job.title.toUtf8();

    int jobId = 0;
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest.get(), info.get(), &jobId, title.constData(), options.count(),
                          options.get())
        > IPP_STATUS_OK_EVENTS_COMPLETE) {
        result.error = cupsError("cupsCreateDestJob");
        result.error += abandonJob(dest.get(), info.get(), jobId, false);
        return result;
    }
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get(), jobId, title.constData(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1)
        != HTTP_STATUS_CONTINUE) {
        result.error = cupsError("cupsStartDestDocument");
        result.error += abandonJob(dest.get(), info.get(), jobId, false);
        return result;
    }
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; at < job.pdf.size(); at += chunk) {
        const qsizetype n = std::min(chunk, job.pdf.size() - at);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.pdf.constData() + at, std::size_t(n)) != HTTP_STATUS_CONTINUE) {
            result.error = cupsError("cupsWriteRequestData");
            result.error += abandonJob(dest.get(), info.get(), jobId, true);
            return result;
        }
    }
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        result.error = cupsError("cupsFinishDestDocument");
        result.error += abandonJob(dest.get(), info.get(), jobId, false);
        return result;
    }
    result.ok = true;
    result.jobId = jobId;
    return result;
}
