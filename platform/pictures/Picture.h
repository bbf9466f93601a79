#pragma once
// A picture holder: holds one picture of any registered kind and loads files,
// choosing the kind by the file's extension (compared case-insensitively).
// Registered from the start: .bmp, .ico, .jpg, .jpeg, .png, .gif, .emf, .wmf;
// RegisterFileFormat adds more.
#include "kvprev/platform/pictures/Graphic.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kvplatform {

class TPicture {
public:
    using GraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Loads the file as the kind its extension is registered for. Raises
    // EInvalidGraphic naming the file for an unknown extension and for a file
    // that cannot be read; the holder then keeps what it held.
    void LoadFromFile(const QString& fileName);

    // The held picture, null when empty.
    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    // Holds a copy of graphic (nothing for null).
    void Assign(const TGraphic* graphic) { graphic_ = graphic ? graphic->Clone() : nullptr; }
    void Assign(const TPicture& other) { Assign(other.Graphic()); }

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Registers (or replaces) the kind for an extension given without the dot.
    static void RegisterFileFormat(const QString& extension, const QString& description, GraphicFactory factory);
    static void UnregisterFileFormat(const QString& extension);
    // Registered extensions, lower case, without the dot.
    static QStringList RegisteredExtensions();
    // The description registered for an extension, empty when none is.
    static QString FileFormatDescription(const QString& extension);

private:
    std::unique_ptr<TGraphic> graphic_;
};

}  // namespace kvplatform
