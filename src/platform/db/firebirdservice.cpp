/*
 * Talks to the Firebird service manager to read server information and to run user, backup,
 * restore, shutdown and repair actions. The constructor attaches and the destructor detaches. In
 * between, an action builds a start block with Spb, hands it to start(), and then reads the
 * service's output to its end through readPieces(), mostly by way of drainLines(). That reading is
 * also what makes an action wait until the service has finished. m_running links the parts:
 * start() sets it, an empty answer clears it, and the destructor waits in awaitEnd() while it is
 * still set. Client library failures leave these methods as ServerError, except in the destructor,
 * which drops them.
 */
#include "platform/db/firebirdservice.h"
#include "platform/db/dberror.h"
#include "platform/db/firebirdclient.h"
#include "platform/db/firebirdstatus.h"

#include <QElapsedTimer>
#include <QThread>

#include <ibase.h>

#include <algorithm>
#include <vector>

using namespace Firebird;

namespace {

// Clumplet readers of the service manager's answers (little-endian lengths and integers).
unsigned readLength(const unsigned char *p)
{
    // The low byte comes first: the bytes 2C 01 give 0x012C, which is 300. Two bytes must be
    // readable at p, and the result is at most 65535.
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// Four bytes must be readable at p. They are joined as unsigned so that a high top byte does not
// shift into the sign bit; FF FF FF FF comes out as -1.
int readInt(const unsigned char *p)
{
    return int(unsigned(p[0]) | (unsigned(p[1]) << 8) | (unsigned(p[2]) << 16) | (unsigned(p[3]) << 24));
}

// The length is counted in bytes, not characters, and the text needs no closing zero.
QString readText(const unsigned char *p, unsigned length)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(p), int(length));
}

// A parameter block being built, freed on every way out.
class Spb {
public:
    // The kind settles which tags the builder accepts: SPB_ATTACH for the login, SPB_START for an
    // action. The status is held by reference, so it must be declared before the Spb and outlive
    // it.
    Spb(FirebirdStatus &st, unsigned kind) : m_st(st), m_builder(firebirdUtil()->getXpbBuilder(st.w(), kind, nullptr, 0)) { }
    IXpbBuilder *operator->() const { return m_builder.get(); }
    IXpbBuilder *get() const { return m_builder.get(); }
    void text(unsigned char tag, const QString &value)
    {
        // The UTF-8 bytes are a temporary that lives until this call returns. They go in as a
        // zero-terminated string, so a value with a zero character inside would end there.
        m_builder->insertString(m_st.w(), tag, value.toUtf8().constData());
    }

private:
    FirebirdStatus &m_st;
    FirebirdRef<IXpbBuilder> m_builder;
};

} // namespace

// A blank host means the local service manager, "service_mgr"; " srv1 " becomes
// "srv1:service_mgr".
QString FirebirdServiceManager::serviceName(const QString &host)
{
    return host.trimmed().isEmpty() ? QStringLiteral("service_mgr") : host.trimmed() + QStringLiteral(":service_mgr");
}

// Attaches at once, so an object that exists has a service handle; a failure raises ServerError
// and no object is made. Role and timeout are sent only when given, which leaves the client's own
// defaults in force otherwise.
FirebirdServiceManager::FirebirdServiceManager(const ServiceLogin &login)
{
    FirebirdStatus st;
    QElapsedTimer waited;
    // Started before the attach so that the handler below can tell a timeout from a quick refusal.
    waited.start();
    try {
        Spb spb(st, IXpbBuilder::SPB_ATTACH);
        spb.text(isc_spb_user_name, login.user);
        spb.text(isc_spb_password, login.password);
        if (!login.role.trimmed().isEmpty())
            spb.text(isc_spb_sql_role_name, login.role.trimmed());
        if (login.connectTimeoutSeconds > 0)
            spb->insertInt(st.w(), isc_spb_connect_timeout, login.connectTimeoutSeconds);
        FirebirdRef<IProvider> provider(firebirdMaster()->getDispatcher());
        const QByteArray name = serviceName(login.host).toUtf8();
        m_service = provider->attachServiceManager(st.w(), name.constData(), spb->getBufferLength(st.w()),
                                                   spb->getBuffer(st.w()));
    } catch (const FbException &e) {
        // Only a remote attach with a timeout of its own can count as unanswered. The 100 ms
        // allowance covers a client that gives up slightly early: with 5 seconds, a failure after
        // 4900 ms or more gets the extra text, while a wrong password refused after 200 ms keeps
        // only the server's text.
        const bool noAnswer = !login.host.trimmed().isEmpty() && login.connectTimeoutSeconds > 0
                              && waited.elapsed() >= qint64(login.connectTimeoutSeconds) * 1000 - 100;
        throwServerError(e.getStatus(), noAnswer ? noAnswerText(login.host.trimmed(), login.connectTimeoutSeconds) : QString());
    }
}

FirebirdServiceManager::~FirebirdServiceManager()
{
    if (!m_service)
        return;
    if (m_running)
        awaitEnd();
    // The member is emptied first and the local reference takes over the release of the handle.
    FirebirdRef<IService> service(std::exchange(m_service, nullptr));
    FirebirdStatus st;
    // This wrapper records an error instead of throwing it, since an exception must not leave a
    // destructor. A successful detach already releases the interface, so the reference then has to
    // let go of it; after a failed one the reference still releases it.
    CheckStatusWrapper check(st.raw());
    service->detach(&check);
    if (!(check.getState() & IStatus::STATE_ERRORS))
        service.forget();
}

// Polls until the service reports that it has stopped, dropping its output on the way. It gives up
// after 60 seconds or on the eleventh failed query, and failures add up over the whole wait
// without being reset by a success.
void FirebirdServiceManager::awaitEnd() noexcept
{
    // A backup or a restore of a large database could outlast any sensible wait: past it, the
    // manager is released all the same, as it always was.
    constexpr qint64 kMaximumWaitMs = 60000;
    constexpr int kMaximumFailures = 10;
    QElapsedTimer clock;
    clock.start();
    int failures = 0;
    // Sends one query and tells whether the buffer now holds an answer to that very item. An error
    // or another first byte counts as a failure and pauses briefly, so that the loop does not
    // spin.
    auto ask = [&](unsigned char item, unsigned char *buffer, unsigned size) {
        FirebirdStatus st;
        CheckStatusWrapper check(st.raw());
        const unsigned char items[] = {item};
        m_service->query(&check, 0, nullptr, sizeof items, items, size, buffer);
        if (!(check.getState() & IStatus::STATE_ERRORS) && buffer[0] == item)
            return true;
        // The failure that ended the action may be reported once more first.
        ++failures;
        QThread::msleep(5);
        return false;
    };
    std::vector<unsigned char> buffer(8192);
    while (clock.elapsed() < kMaximumWaitMs && failures <= kMaximumFailures) {
        if (!ask(isc_info_svc_running, buffer.data(), unsigned(buffer.size())))
            continue;
        // The running flag follows the item byte directly as a four-byte integer, with no length
        // in front, unlike the line answer below. Zero means that no action is running.
        if (readInt(buffer.data() + 1) == 0)
            break;
        // Still running: what it writes is read and dropped, so that it never waits for a
        // reader. An empty answer means its output has ended.
        if (ask(isc_info_svc_line, buffer.data(), unsigned(buffer.size())) && readLength(buffer.data() + 1) == 0)
            QThread::msleep(2);
    }
    // Cleared even when the wait was given up, as nothing more will be done about the action.
    m_running = false;
}

// Asks for one item of server information. The answer is the item byte, two length bytes and then
// the data, so the data starts at offset 3. An answer that starts with another byte gives an empty
// array.
QByteArray FirebirdServiceManager::queryInfo(unsigned char item)
{
    FirebirdStatus st;
    std::vector<unsigned char> buffer(16384);
    try {
        const unsigned char items[] = {item};
        m_service->query(st.w(), 0, nullptr, sizeof items, items, unsigned(buffer.size()), buffer.data());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    const unsigned char *p = buffer.data();
    if (*p != item)
        return QByteArray();
    const unsigned length = readLength(p + 1);
    return QByteArray(reinterpret_cast<const char *>(p + 3), int(length));
}

QString FirebirdServiceManager::serverVersion()
{
    return QString::fromUtf8(queryInfo(isc_info_svc_server_version));
}

QString FirebirdServiceManager::rootDirectory()
{
    return QString::fromUtf8(queryInfo(isc_info_svc_get_env));
}

// The flag is set only once the service has accepted the block, so a refused start does not make
// the destructor wait for an action that never began.
void FirebirdServiceManager::start(IXpbBuilder *spb)
{
    FirebirdStatus st;
    try {
        m_service->start(st.w(), spb->getBufferLength(st.w()), spb->getBuffer(st.w()));
        m_running = true;
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

// Repeats the same query, each answer bringing the next piece, until an empty one arrives. Only
// that empty answer clears m_running. After an unexpected item or an exception, including one
// thrown by the callback, the flag stays set and the destructor drains what is left.
void FirebirdServiceManager::readPieces(unsigned char item, std::size_t bufferSize,
                                        const std::function<void(const unsigned char *, unsigned)> &piece)
{
    FirebirdStatus st;
    std::vector<unsigned char> buffer(bufferSize);
    const unsigned char items[] = {item};
    try {
        for (;;) {
            m_service->query(st.w(), 0, nullptr, sizeof items, items, unsigned(buffer.size()), buffer.data());
            const unsigned char *p = buffer.data();
            if (*p != item)
                break;
            const unsigned length = readLength(p + 1);
            if (length == 0) {
                m_running = false;
                break; // the service has ended, or the answer is complete
            }
            // The next query overwrites the buffer, so the callback must copy whatever it wants to
            // keep.
            piece(p + 3, length);
        }
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
}

// Reads to the end even without a sink, because the reading is what waits for the action and
// brings up a failure reported while it runs.
void FirebirdServiceManager::drainLines(const LineSink &sink)
{
    readPieces(isc_info_svc_line, 8192, [&sink](const unsigned char *texto, unsigned length) {
        if (sink)
            sink(readText(texto, length));
    });
}

// Works in two steps: all pieces are joined first and parsed afterwards, since a user's record may
// be cut between two pieces.
QList<ServerUser> FirebirdServiceManager::users()
{
    FirebirdStatus st;
    QList<ServerUser> result;
    QByteArray data;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_display_user);
        // start() raises ServerError by itself; the handler below is for failures while the block
        // is being built.
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    // The answer's length travels in 16 bits: a larger buffer reads as "truncated". The list
    // may come in several pieces; an empty piece ends it.
    readPieces(isc_info_svc_get_users, 32000, [&data](const unsigned char *parte, unsigned length) {
        data.append(reinterpret_cast<const char *>(parte), int(length));
    });
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const unsigned char *end = p + data.size();
    // Points at the last user in the list. It is taken anew after each append, because growing the
    // list may move its elements.
    ServerUser *current = nullptr;
    while (p < end) {
        const unsigned char tag = *p++;
        switch (tag) {
        case isc_spb_sec_username:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
        case isc_spb_sec_groupname:
        case isc_spb_sec_password: {
            // Text items carry a two-byte length. When it is cut off, the users read so far are
            // returned.
            if (p + 2 > end)
                return result;
            const unsigned length = readLength(p);
            p += 2;
            const QString text = readText(p, length);
            p += length;
            // A user name opens a new record and the items after it belong to that user. For
            // example, the name tag, 05 00 and "ALICE" add a user ALICE, and a first name tag that
            // follows fills her firstName. Items before the first name have no owner and are
            // dropped, and group names and passwords are read only to step over them.
            if (tag == isc_spb_sec_username) {
                result.append(ServerUser());
                current = &result.last();
                current->name = text;
            } else if (current && tag == isc_spb_sec_firstname) {
                current->firstName = text;
            } else if (current && tag == isc_spb_sec_middlename) {
                current->middleName = text;
            } else if (current && tag == isc_spb_sec_lastname) {
                current->lastName = text;
            }
            break;
        }
        // Numeric items have no length: four bytes follow the tag directly. The user and group ids
        // are stepped over, and only the admin flag is kept.
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin: {
            if (p + 4 > end)
                return result;
            const int value = readInt(p);
            p += 4;
            if (current && tag == isc_spb_sec_admin)
                current->admin = value != 0;
            break;
        }
        default:
            return result; // isc_info_end or something this reader does not know
        }
    }
    return result;
}

// Empty name parts and a false admin flag are left out of the block rather than sent as empty
// values. The method returns once the service has finished.
void FirebirdServiceManager::addUser(const QString &name, const QString &password, const QString &firstName,
                                     const QString &middleName, const QString &lastName, bool admin)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_add_user);
        spb.text(isc_spb_sec_username, name);
        spb.text(isc_spb_sec_password, password);
        if (!firstName.isEmpty())
            spb.text(isc_spb_sec_firstname, firstName);
        if (!middleName.isEmpty())
            spb.text(isc_spb_sec_middlename, middleName);
        if (!lastName.isEmpty())
            spb.text(isc_spb_sec_lastname, lastName);
        if (admin)
            spb->insertInt(st.w(), isc_spb_sec_admin, 1);
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    // A failure the service reports only while it runs, after the start was accepted, surfaces
    // here.
    drainLines(LineSink());
}

void FirebirdServiceManager::deleteUser(const QString &name)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_delete_user);
        spb.text(isc_spb_sec_username, name);
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    drainLines(LineSink());
}

// The service opens both paths itself, so with a remote host they name files on that machine. The
// call blocks until the backup ends, and the sink receives lines as they arrive.
void FirebirdServiceManager::backup(const QString &database, const QString &backupFile, bool verbose,
                                    const LineSink &sink)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_backup);
        spb.text(isc_spb_dbname, database);
        spb.text(isc_spb_bkp_file, backupFile);
        if (verbose)
            spb->insertTag(st.w(), isc_spb_verbose);
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    drainLines(sink);
}

void FirebirdServiceManager::restore(const QString &backupFile, const QString &database, const RestoreOptions &options,
                                     bool verbose, const LineSink &sink)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_restore);
        spb.text(isc_spb_bkp_file, backupFile);
        spb.text(isc_spb_dbname, database);
        // One of the two modes is always sent: create refuses a database that exists already,
        // replace overwrites it. The space option is added as a further bit of the same integer.
        int flags = options.replace ? isc_spb_res_replace : isc_spb_res_create;
        if (options.useAllSpace)
            flags |= isc_spb_res_use_all_space;
        spb->insertInt(st.w(), isc_spb_options, flags);
        // Zero or a negative size is not sent, and the restored database then keeps the page size
        // recorded in the backup.
        if (options.pageSize > 0)
            spb->insertInt(st.w(), isc_spb_res_page_size, options.pageSize);
        if (verbose)
            spb->insertTag(st.w(), isc_spb_verbose);
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    drainLines(sink);
}

// In full shutdown nobody can attach until the database is brought online again, for which
// bringOnline() is the counterpart. A negative wait is taken as 0.
void FirebirdServiceManager::shutdownFull(const QString &database, int waitSeconds)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_properties);
        spb.text(isc_spb_dbname, database);
        // The mode item holds a single byte, so it goes in through insertBytes, which needs an
        // address, rather than as a four-byte integer.
        const unsigned char mode = isc_spb_prp_sm_full;
        spb->insertBytes(st.w(), isc_spb_prp_shutdown_mode, &mode, 1);
        // Refused while attachments remain, rather than forcing them out.
        spb->insertInt(st.w(), isc_spb_prp_attachments_shutdown, std::max(0, waitSeconds));
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    drainLines(LineSink());
}

// Uses the same properties action as shutdownFull(), but with the online item and the normal mode,
// which lifts the shutdown for ordinary attachments.
void FirebirdServiceManager::bringOnline(const QString &database)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_properties);
        spb.text(isc_spb_dbname, database);
        const unsigned char mode = isc_spb_prp_sm_normal;
        spb->insertBytes(st.w(), isc_spb_prp_online_mode, &mode, 1);
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    drainLines(LineSink());
}

// The options are a mask of the service's repair bits, passed on as given; the cast to int leaves
// the bits unchanged. The tag is the one restore() uses for its flags, and the action tag decides
// how the service reads it.
void FirebirdServiceManager::repair(const QString &database, unsigned options, const LineSink &sink)
{
    FirebirdStatus st;
    try {
        Spb spb(st, IXpbBuilder::SPB_START);
        spb->insertTag(st.w(), isc_action_svc_repair);
        spb.text(isc_spb_dbname, database);
        spb->insertInt(st.w(), isc_spb_options, int(options));
        start(spb.get());
    } catch (const FbException &e) {
        throwServerError(e.getStatus());
    }
    // What the service writes about the run reaches the caller here, line by line, before the
    // method returns.
    drainLines(sink);
}
