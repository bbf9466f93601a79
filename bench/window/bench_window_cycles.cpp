// Resident memory over many shows and closes of the preview window: a window
// that leaves something behind grows the process by the same amount each
// time. Prints the resident size every `step` cycles and the growth per
// cycle over the second half (the first cycles fill Qt's caches).
//
//   bench_window_cycles [cycles]     (default 2000)
#include "bench/window/BenchSupport.h"

#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

using namespace kvplatform;

namespace {

// VmRSS of /proc/self/status, in kilobytes.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

void showAndClose(TkvPrev& prev) {
    prev.Show();
    QCoreApplication::processEvents();
    prev.Close();
    // The window frees itself later, from the event loop.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    auto app = StartPreviewApplication(argc, argv);
    const int cycles = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;
    const int step = std::max(1, cycles / 10);
    {
        TkvPrev prev(nullptr);
        prev.SetName(QStringLiteral("kvPrev1"));
        prev.BeginDoc();
        prev.Canvas()->Rectangle(200, 300, 1900, 2600);
        prev.Canvas()->TextOut(300, 400, QStringLiteral("御見積書"));
        prev.EndDoc();

        long half = 0;
        for (int i = 1; i <= cycles; ++i) {
            showAndClose(prev);
            if (i == cycles / 2) half = residentKb();
            if (i % step == 0) std::printf("after %6d shows: resident %8.1f MB\n", i, residentKb() / 1024.0);
        }
        const long end = residentKb();
        std::printf("growth over the second half: %.2f KB per show and close (%d cycles)\n",
                    double(end - half) / (cycles - cycles / 2), cycles - cycles / 2);
    }
    FinishPreviewApplication();
    return 0;
}
