#pragma once
// A sign of life of long headless work, on standard error (standard output carries the
// command's result and stays as it is): on a terminal one line updated in place, otherwise
// a line each time another tenth of the work is done. Work that ends within its quiet time
// (two seconds unless told) shows nothing: a quick run says nothing it does not need to.
//
//     Gerando o Quadro 3: 12 de 40 (30%)
#include <QElapsedTimer>
#include <QString>

#include <chrono>

#include <cstdio>
#include <mutex>

class ProgressReporter {
public:
    enum class Mode { Auto, InPlace, Lines };

    // Auto: in place when `stream` is a terminal.
    static constexpr std::chrono::milliseconds DefaultQuietTime {2000};

    explicit ProgressReporter(QString label, std::FILE *stream = stderr, Mode mode = Mode::Auto,
                              std::chrono::milliseconds quietTime = DefaultQuietTime);
    // Ends a line left open in place.
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter &) = delete;
    ProgressReporter &operator=(const ProgressReporter &) = delete;

    // `done` of `total` steps; from any thread. A total of 0 or less shows nothing.
    void report(qint64 done, qint64 total);
    // Ends the in-place line (the next output starts on a line of its own).
    void finish();

private:
    void write(const QString &text);

    QString m_label;
    std::FILE *m_stream;
    bool m_inPlace;
    int m_shown = -1;          // the percentage (in place) or the tenth (lines) last shown
    qsizetype m_width = 0;     // of the in-place line, to blank what a shorter one leaves
    bool m_open = false;
    std::chrono::milliseconds m_quiet;
    QElapsedTimer m_clock;
    bool m_speaking = false;   // the quiet time is over: the next report shows
    std::mutex m_mutex;
};
