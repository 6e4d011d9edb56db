#pragma once

// What the code under test writes to standard error, caught in a file in
// memory for a test to read.

#include <QByteArray>
#include <QString>

#include <cstdio>

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

// What the code under test writes to standard error while the object lives.
class StandardError
{
public:
    StandardError() : m_saved(::dup(2)), m_file(::memfd_create("standard error", MFD_CLOEXEC))
    {
        std::fflush(stderr);
        ::dup2(m_file, 2);
    }
    ~StandardError()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        ::close(m_file);
    }
    StandardError(const StandardError &) = delete;
    StandardError &operator=(const StandardError &) = delete;

    QString Text() const
    {
        std::fflush(stderr);
        QByteArray text;
        char buffer[4096];
        ssize_t got;
        for (off_t at = 0; (got = ::pread(m_file, buffer, sizeof buffer, at)) > 0; at += got)
            text.append(buffer, got);
        return QString::fromLocal8Bit(text);
    }

private:
    int m_saved;
    int m_file;
};
