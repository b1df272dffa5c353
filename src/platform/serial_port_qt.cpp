// The hardware port: QSerialPort set up for the module's line, with the Linux low-latency requests.

#include "serial_port_qt.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "app/options.h"
#include "app/port_list.h"
#include "app/status.h"

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace {

// A write that cannot proceed for this long returns short.
constexpr int kWriteTimeoutMs = 4000;
constexpr int kBufferSize = 2048;

} // namespace

SerialPortQt::SerialPortQt()
{
    port_.setReadBufferSize(0);  // unlimited: the link reads at its own pace
    connect(&port_, &QSerialPort::readyRead, this, [this] { DeliverChunks(); });
}

SerialPortQt::~SerialPortQt() { Close(); }

bool SerialPortQt::Open()
{
    std::string location = PortLocation(number_);
    if (location.empty() || location == kVirtualPortLocation) {
        char text[64];
        std::snprintf(text, sizeof text, "port %d names no serial device", number_);
        error_ = text;
        errorCode_ = ENODEV;
        return false;
    }
    return OpenLocation(location);
}

bool SerialPortQt::OpenLocation(const std::string& location)
{
    Close();
    error_.clear();
    errorCode_ = 0;
    port_.setPortName(QString::fromStdString(location));
    if (!port_.open(QIODevice::ReadWrite)) {
        NoteError();
        // The link tells the user how to get the rights (group dialout, the
        // udev rule) from this code, whatever errno the library left behind.
        if (port_.error() == QSerialPort::PermissionError)
            errorCode_ = EACCES;
        return false;
    }
    bool ok = port_.setBaudRate(28800) && port_.setDataBits(QSerialPort::Data8) &&
              port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
              port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        NoteError();
        port_.close();
        return false;
    }
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clear();
    KeepLinesAtClose(location);
    RequestLowLatency(location);
    return true;
}

bool SerialPortQt::Trace() const { return (traceLevel_ >= 0 ? traceLevel_ : Options.debugComLevel) >= 1; }

void SerialPortQt::RequestLowLatency(const std::string& location)
{
#ifdef __linux__
    // The driver otherwise may hold received bytes for up to 16 ms, which
    // every acknowledgement of a download would wait for.
    int fd = static_cast<int>(port_.handle());
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (ioctl(fd, TIOCSSERIAL, &serial) != 0 && Trace())
            DebugPrintf("Serial port %s: low latency mode refused (errno %d)", location.c_str(), errno);
    } else if (Trace()) {
        DebugPrintf("Serial port %s: low latency mode not available (errno %d)", location.c_str(), errno);
    }
    // FTDI adapters buffer for their latency timer (16 ms by default) on top of that.
    QString name = QFileInfo(QFileInfo(QString::fromStdString(location)).canonicalFilePath()).fileName();
    std::string timer = "/sys/bus/usb-serial/devices/" + name.toStdString() + "/latency_timer";
    if (QFileInfo::exists(QString::fromStdString(timer))) {
        std::ofstream out(timer);
        out << "1\n";
        out.flush();
        if (!out && Trace())
            DebugPrintf("Serial port %s: cannot set the FTDI latency timer (%s not writable)", location.c_str(),
                        timer.c_str());
    }
#else
    (void)location;
#endif
}

void SerialPortQt::KeepLinesAtClose(const std::string& location)
{
#ifdef __linux__
    // With HUPCL the driver drops DTR and RTS when the port closes, and the
    // next open raises them again: on the module's reset line that is a
    // pulse, which would restart a running program whenever the IDE attaches
    // to it. Cleared, the lines keep their level across close and open.
    int fd = static_cast<int>(port_.handle());
    termios tio{};
    if (tcgetattr(fd, &tio) == 0 && (tio.c_cflag & HUPCL)) {
        tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        if (tcsetattr(fd, TCSANOW, &tio) != 0 && Trace())
            DebugPrintf("Serial port %s: cannot clear HUPCL (errno %d)", location.c_str(), errno);
    }
#else
    (void)location;
#endif
}

void SerialPortQt::Close()
{
    if (port_.isOpen())
        port_.close();
}

bool SerialPortQt::IsOpen() const { return port_.isOpen(); }

void SerialPortQt::NoteError()
{
    error_ = port_.errorString().toStdString();
    errorCode_ = errno ? errno : static_cast<int>(port_.error());
}

size_t SerialPortQt::Write(const uint8_t* data, size_t size)
{
    if (!port_.isOpen())
        return 0;
    qint64 n = port_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    if (n < 0) {
        NoteError();
        return 0;
    }
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(kWriteTimeoutMs)) {
            NoteError();
            qint64 unsent = port_.bytesToWrite();
            port_.clear(QSerialPort::Output);
            return static_cast<size_t>(std::max<qint64>(0, n - unsent));
        }
    }
    return static_cast<size_t>(n);
}

size_t SerialPortQt::BytesWaiting()
{
    if (!port_.isOpen())
        return 0;
    // Take in what the driver holds without waiting.
    if (port_.bytesAvailable() == 0 && !handler_)
        port_.waitForReadyRead(0);
    return static_cast<size_t>(port_.bytesAvailable());
}

bool SerialPortQt::ReadByte(uint8_t& byte)
{
    char c;
    if (!port_.isOpen() || port_.read(&c, 1) != 1) {
        NoteError();
        return false;
    }
    byte = static_cast<uint8_t>(c);
    return true;
}

bool SerialPortQt::WaitForData(int timeoutMs)
{
    // A closed or failed port (a device pulled out) answers at once; the wait
    // still lasts its time, so that the link's time-outs do not spin.
    if (!port_.isOpen()) {
        QThread::msleep(static_cast<unsigned long>(std::max(timeoutMs, 0)));
        return false;
    }
    if (port_.bytesAvailable() > 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    if (port_.waitForReadyRead(timeoutMs) && port_.bytesAvailable() > 0)
        return true;
    const QSerialPort::SerialPortError error = port_.error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && timer.elapsed() < timeoutMs)
        QThread::msleep(static_cast<unsigned long>(timeoutMs - timer.elapsed()));
    return false;
}

void SerialPortQt::SetDTR(bool on) { port_.setDataTerminalReady(on); }

void SerialPortQt::SetRTS(bool on) { port_.setRequestToSend(on); }

bool SerialPortQt::DSR() { return (port_.pinoutSignals() & QSerialPort::DataSetReadySignal) != 0; }

// The driver reports a device that went away as a resource error.
bool SerialPortQt::LineLost() { return port_.isOpen() && port_.error() == QSerialPort::ResourceError; }

void SerialPortQt::AttachChunkHandler(ChunkHandler handler)
{
    handler_ = std::move(handler);
    DeliverChunks();
}

void SerialPortQt::DetachChunkHandler() { handler_ = nullptr; }

void SerialPortQt::PollEvents() { DeliverChunks(); }

void SerialPortQt::DeliverChunks()
{
    if (!handler_ || !port_.isOpen())
        return;
    while (port_.bytesAvailable() > 0) {
        QByteArray chunk = port_.read(kBufferSize);
        if (chunk.isEmpty())
            break;
        // The handler may detach itself; keep it alive for this call.
        ChunkHandler handler = handler_;
        handler(reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<size_t>(chunk.size()));
        if (!handler_)
            break;
    }
}
