#pragma once
// A file of the process's own for data too large to keep in memory while a job runs: it
// has no name (made in the temporary folder with O_TMPFILE, or made and removed at once
// where the file system has none), so no other process can open it and nothing is left
// behind however the process ends. Not for the files at users' paths: those go through
// the door (filedoor.h).
//
// Written at its end through a buffer of its own, read at any offset; one writer at a
// time, and reads only after the writes they need were flushed.
#include <QtGlobal>

#include <cstddef>
#include <vector>

class ScratchFile {
public:
    // Throws Error (in Portuguese) when the temporary folder takes no file.
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // Adds bytes at the end (buffered). Throws Error (a full disk ...).
    void append(const void *data, size_t size);
    // Writes what the buffer holds. Throws Error.
    void flush();
    // The bytes written so far, buffered ones included.
    qint64 size() const { return m_written + qint64(m_buffer.size()); }
    // Reads `size` bytes at `offset` (of what was flushed). Throws Error.
    void read(qint64 offset, void *data, size_t size) const;

private:
    int m_fd = -1;
    qint64 m_written = 0;
    std::vector<char> m_buffer;
};
