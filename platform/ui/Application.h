#pragma once
// The application object: its title and the message pump that long
// operations call so that the user interface stays alive.
#include <QString>

class TApplication {
public:
    static TApplication& instance();

    // Runs pending window events; does nothing before the Qt application exists.
    void ProcessMessages();
    QString Title() const;
    void SetTitle(const QString& title);

private:
    TApplication() = default;
    QString title_;
};

inline TApplication* Application() { return &TApplication::instance(); }
