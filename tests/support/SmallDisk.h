#pragma once
// A tiny tmpfs of its own (root only), to run writers into a full disk:
// fill() takes every free block, so the next write fails with ENOSPC.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 64) {
        if (geteuid() != 0) {
            why_ = "mounting a small tmpfs needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Writes a filler file until the disk refuses more.
    void fill() {
        QFile filler(path(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        // Small files may still find room in the last partial block.
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {}
    }
    void makeRoom() { QFile::remove(path(QStringLiteral(".filler"))); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string why_;
};
