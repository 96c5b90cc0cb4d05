#include "cli/CliRunner.h"
#include "fakes/SystemReason.h"
#include "fakes/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brindlecove\\Quillmere]\n";
const QByteArray imailKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ipswitch\\IMail\\Global]\n";

// A registry file and the folders it names.
class Machine {
public:
    QString registry() const { return folder.filePath(QStringLiteral("registry.ini")); }
    void writeRegistry(const QByteArray& bytes) const {
        folder.write(QStringLiteral("registry.ini"), bytes);
    }
    // Its lines as the tool leaves them: it ends them in CR LF on Windows (tst_IniRegistry checks
    // the bytes).
    QByteArray registryBytes() const {
        QFile file(registry());
        if (!file.open(QIODevice::ReadOnly))
            qWarning("cannot read %s: %s", qPrintable(registry()), qPrintable(file.errorString()));
        QByteArray bytes = file.readAll();
#ifdef Q_OS_WIN
        bytes.replace("\r\n", "\n");
#endif
        return bytes;
    }
    QByteArray path(const char* name) const {
        return folder.filePath(QLatin1String(name)).toLocal8Bit();
    }

    CliRun run(QStringList arguments) const {
        arguments.prepend(registry());
        arguments.prepend(QStringLiteral("--registry"));
        return runCli(arguments);
    }

    TempFolder folder;
};

// What the system says of a file whose folder is a file.
QString notAFolderReason() {
#ifdef Q_OS_WIN
    return quillmere::test::withoutFullStop(quillmere::test::missingFolderReason());
#else
    return QString::fromLocal8Bit(std::strerror(ENOTDIR));
#endif
}

} // namespace

class TestCliSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsTheStoredValues() {
        Machine machine;
        machine.writeRegistry(key +
                              "imailPath=/srv/imail\n"
                              "dataPath=C:\\Imail\\URLdata\n"
                              "importPath=/mnt/a,b\n"
                              "installPath=/opt/quillmere\n"
                              "exitSave=1\n"
                              "exitSort=0\n"
                              "restartQueue=1\n"
                              "factoryUrl=https://quill:s3cret@lists.example/bl.txt\n" +
                              imailKey + "TopDir=/srv/imail\nVersion=8.10\n");
        const CliRun run = machine.run(words("settings"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("imailPath=/srv/imail\n"
                                     "dataPath=C:\\Imail\\URLdata\n"
                                     "importPath=/mnt/a,b\n"
                                     "installPath=/opt/quillmere\n"
                                     "exitSave=1\n"
                                     "exitSort=0\n"
                                     "restartQueue=1\n"
                                     "factoryUrl=https://***@lists.example/bl.txt\n"
                                     "TopDir=/srv/imail\n"
                                     "Version=8.10\n"));
        QCOMPARE(run.err, QByteArray());
    }

    void namesWhatIsNotStoredOrNotASwitch() {
        Machine machine;
        machine.writeRegistry(key + "installPath=/opt/quillmere\nexitSort=yes\n" + imailKey +
                              "Version=9\n");
        const CliRun run = machine.run(words("settings"));
        QCOMPARE(run.exitCode, 0);
        // Imail's version means nothing without its root folder.
        QCOMPARE(run.out, QByteArray("imailPath=\n"
                                     "dataPath=\n"
                                     "importPath=\n"
                                     "installPath=/opt/quillmere\n"
                                     "exitSave=\n"
                                     "exitSort=yes\n"
                                     "restartQueue=\n"
                                     "factoryUrl=\n"));
        QCOMPARE(run.err,
                 QByteArray("Not stored: imailPath, dataPath, importPath, exitSave, restartQueue, "
                            "factoryUrl\n"
                            "exitSort \"yes\" is not 0 or 1 and counts as 0\n"));
    }

    void setStoresOneValue_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("imailPath")
            << QStringLiteral("imailPath") << absoluteFolder(QStringLiteral("imail"));
        QTest::newRow("dataPath") << QStringLiteral("dataPath")
                                  << absoluteFolder(QStringLiteral("data"));
        QTest::newRow("importPath empty: no default import folder")
            << QStringLiteral("importPath") << QString();
        QTest::newRow("importPath")
            << QStringLiteral("importPath") << absoluteFolder(QStringLiteral("import"));
        QTest::newRow("not ASCII: UTF-8")
            << QStringLiteral("imailPath") << absoluteFolder(QStringLiteral("Donn\u00e9es"));
        QTest::newRow("exitSave") << QStringLiteral("exitSave") << QStringLiteral("1");
        QTest::newRow("exitSort") << QStringLiteral("exitSort") << QStringLiteral("0");
        QTest::newRow("restartQueue") << QStringLiteral("restartQueue") << QStringLiteral("1");
        QTest::newRow("factoryUrl") << QStringLiteral("factoryUrl")
                                    << QStringLiteral("https://lists.example/url-domain-bl.txt");
        QTest::newRow("factoryUrl empty: none") << QStringLiteral("factoryUrl") << QString();
    }
    void setStoresOneValue() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        Machine machine;
        machine.writeRegistry(key + "installPath=/opt/quillmere\n");
        const CliRun set =
            machine.run({QStringLiteral("settings"), QStringLiteral("set"), name, value});
        QCOMPARE(set.exitCode, 0);
        QCOMPARE(set.out, QByteArray());
        QCOMPARE(set.err, QByteArray());
        QCOMPARE(machine.registryBytes(), key + "installPath=/opt/quillmere\n" + name.toUtf8() +
                                              '=' + value.toUtf8() + '\n');
        const CliRun listed = machine.run(words("settings"));
        QVERIFY(
            ('\n' + listed.out).contains('\n' + streamed(name + QLatin1Char('=') + value) + '\n'));
    }

    void setRefusesWhatCannotBeStored_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("installPath")
            << words("settings set installPath /opt/other")
            << QByteArray("installPath is the installer's and is never written by this program\n");
        QTest::newRow("unknown name")
            << words("settings set imailpath /srv")
            << QByteArray("Unknown setting \"imailpath\": use imailPath, dataPath, importPath, "
                          "exitSave, exitSort, restartQueue or factoryUrl\n");
        QTest::newRow("factoryUrl of another scheme")
            << words("settings set factoryUrl ftp://lists.example/bl.txt")
            << QByteArray("factoryUrl must be an absolute https, http or file URL or empty: "
                          "\"ftp://lists.example/bl.txt\" is not an absolute https, http or file "
                          "URL\n");
        QTest::newRow("factoryUrl relative")
            << words("settings set factoryUrl lists/bl.txt")
            << QByteArray("factoryUrl must be an absolute https, http or file URL or empty: "
                          "\"lists/bl.txt\" is not an absolute https, http or file URL\n");
        QTest::newRow("switch yes")
            << words("settings set exitSave yes")
            << QByteArray("exitSave is a switch: give 0 or 1, not \"yes\"\n");
        QTest::newRow("switch 2") << words("settings set restartQueue 2")
                                  << QByteArray(
                                         "restartQueue is a switch: give 0 or 1, not \"2\"\n");
        QTest::newRow("switch empty")
            << QStringList{QStringLiteral("settings"), QStringLiteral("set"),
                           QStringLiteral("exitSort"), QString()}
            << QByteArray("exitSort is a switch: give 0 or 1, not \"\"\n");
        QTest::newRow("no value") << words("settings set exitSort")
                                  << QByteArray("Usage: quillmere-cli [options] settings [set NAME "
                                                "VALUE]\n");
        QTest::newRow("not set") << words("settings get exitSort")
                                 << QByteArray("Usage: quillmere-cli [options] settings [set NAME "
                                               "VALUE]\n");
        QTest::newRow("line break")
            << QStringList{QStringLiteral("settings"), QStringLiteral("set"),
                           QStringLiteral("importPath"), QStringLiteral("/srv\nexitSave=1")}
            << QByteArray("importPath cannot hold a line break (CR or LF): a settings value is "
                          "one line\n");
        const auto setTo = [](const char* name, const char* value) {
            return QStringList{QStringLiteral("settings"), QStringLiteral("set"),
                               QLatin1String(name), QLatin1String(value)};
        };
        QTest::newRow("imailPath empty")
            << setTo("imailPath", "")
            << QByteArray("imailPath must be an absolute folder, not \"\"\n");
        QTest::newRow("dataPath empty")
            << setTo("dataPath", "")
            << QByteArray("dataPath must be an absolute folder, not \"\"\n");
        QTest::newRow("dataPath relative")
            << setTo("dataPath", "URLdata")
            << QByteArray("dataPath must be an absolute folder, not \"URLdata\"\n");
        QTest::newRow("imailPath of the other platform")
            << QStringList{QStringLiteral("settings"), QStringLiteral("set"),
                           QStringLiteral("imailPath"), kOtherPlatformFolder}
            << streamed(QStringLiteral("imailPath must be an absolute folder, not \"%1\"\n")
                            .arg(kOtherPlatformFolder));
        QTest::newRow("importPath relative")
            << setTo("importPath", "./import")
            << QByteArray("importPath must be an absolute folder or empty, not \"./import\"\n");
        // Bytes of another encoding in an argument reach the tool as U+FFFD.
        QTest::newRow("not UTF-8")
            << QStringList{QStringLiteral("settings"), QStringLiteral("set"),
                           QStringLiteral("importPath"),
                           absoluteFolder(QStringLiteral("Donn\ufffdes"))}
            << streamed(QStringLiteral("importPath cannot be stored: \"%1\" is not UTF-8 text "
                                       "(U+FFFD stands for what is not)\n")
                            .arg(absoluteFolder(QStringLiteral("Donn\ufffdes"))));
        QTest::newRow("--dry-run") << words("settings --dry-run")
                                   << QByteArray("The command settings takes no --dry-run "
                                                 "option.\n");
        QTest::newRow("--trim") << words("settings set exitSave 1 --trim")
                                << QByteArray("The command settings takes no --trim option.\n");
        QTest::newRow("--data") << words("settings set dataPath /d --data /d")
                                << QByteArray("The command settings takes no --data option.\n");
        QTest::newRow("--imail-root")
            << words("--imail-root /i settings")
            << QByteArray("The command settings takes no --imail-root option.\n");
    }
    void setRefusesWhatCannotBeStored() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        Machine machine;
        const QByteArray before = key + "installPath=/opt/quillmere\nexitSave=0\n";
        machine.writeRegistry(before);
        const CliRun run = machine.run(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, error);
        QCOMPARE(machine.registryBytes(), before);
    }

    void unreadableStoreIsAFailure_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("registry"); // a null one: a folder in the file's place
        QTest::addColumn<QByteArray>("reason");
        const QByteArray malformed = key + "imailPath=/srv/imail\nexitSave 0\n";
        const QByteArray malformedReason = "line 3 is neither a [section] nor a name=value line";
        QTest::newRow("settings") << words("settings") << malformed << malformedReason;
        QTest::newRow("settings set")
            << words("settings set exitSave 1") << malformed << malformedReason;
        QTest::newRow("count") << words("count") << malformed << malformedReason;
        QTest::newRow("settings, a folder")
            << words("settings") << QByteArray() << QByteArray("it is a folder, not a file");
        QTest::newRow("settings set, a folder") << words("settings set exitSave 1") << QByteArray()
                                                << QByteArray("it is a folder, not a file");
        // The file is UTF-8, as it is written; a value in another encoding is not guessed at.
        const QByteArray latin1 = key + "imailPath=/srv/Donn\xe9"
                                        "es/imail\nexitSave=0\n";
        const QByteArray latin1Reason = "line 2 is not UTF-8 text (byte 0xE9 at column 20)";
        QTest::newRow("settings, ISO-8859-1") << words("settings") << latin1 << latin1Reason;
        QTest::newRow("settings set, ISO-8859-1")
            << words("settings set exitSave 1") << latin1 << latin1Reason;
        QTest::newRow("count, ISO-8859-1") << words("count") << latin1 << latin1Reason;
    }
    void unreadableStoreIsAFailure() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, registry);
        QFETCH(QByteArray, reason);
        Machine machine;
        if (registry.isNull())
            machine.folder.subfolder(QStringLiteral("registry.ini"));
        else
            machine.writeRegistry(registry);
        const CliRun run = machine.run(arguments);
        QCOMPARE(run.err, "Cannot read the settings file " + streamed(shown(machine.registry())) +
                              ": " + reason + '\n');
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        if (!registry.isNull())
            QCOMPARE(machine.registryBytes(), registry);
    }

    void failedWriteIsAFailure() {
        Machine machine;
        machine.folder.write(QStringLiteral("blocked"), "");
        const CliRun run = runCli({QStringLiteral("--registry"),
                                   machine.folder.filePath(QStringLiteral("blocked/registry.ini")),
                                   QStringLiteral("settings"), QStringLiteral("set"),
                                   QStringLiteral("exitSave"), QStringLiteral("1")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.err,
            QByteArray("Could not write the registry value "
                       "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brindlecove\\Quillmere\\exitSave: "
                       "Cannot write the settings file ") +
                streamed(shown(machine.folder.filePath(QStringLiteral("blocked/registry.ini"))) +
                         QStringLiteral(": ") + notAFolderReason()) +
                "\n");
    }

    // The settings file is named by an absolute path: a relative one would be found from wherever
    // the tool starts, an empty one (an unset shell variable) nowhere; and without HOME there is
    // no user's configuration folder to take it from.
    void refusesASettingsFileItCannotPlace_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("empty --registry")
            << QStringList{QStringLiteral("--registry"), QString(), QStringLiteral("settings")}
            << QStringList() << 2 << QByteArray("--registry must be an absolute file, not \"\"\n");
        QTest::newRow("relative --registry")
            << words("--registry registry.ini settings set exitSave 1") << QStringList() << 2
            << QByteArray("--registry must be an absolute file, not \"registry.ini\"\n");
        QTest::newRow("relative --registry, a list command")
            << words("--registry conf/registry.ini count") << QStringList() << 2
            << QByteArray("--registry must be an absolute file, not \"conf/registry.ini\"\n");
#ifndef Q_OS_WIN
        QTest::newRow("HOME unset")
            << words("settings")
            << QStringList{QStringLiteral("HOME="), QStringLiteral("XDG_CONFIG_HOME="),
                           QStringLiteral("QUILLMERE_REGISTRY=")}
            << 1
            << QByteArray("Cannot use the settings file /.config/quillmere/registry.ini: HOME is "
                          "not set, so there is no user's configuration folder; give --registry "
                          "FILE or set QUILLMERE_REGISTRY\n");
#endif
    }
    void refusesASettingsFileItCannotPlace() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, error);
        const CliRun run = runCli(arguments, {-1, environment, {}, {}});
        QCOMPARE(run.err, error);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
    }

#ifndef Q_OS_WIN
    // settings set run as root on a user's file leaves it the user's, with its mode, and changes
    // only the line of the value it sets: comments, order and names given twice stay.
    void settingsSetKeepsTheFileAsItWas_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0444") << 0444;
    }
    void settingsSetKeepsTheFileAsItWas() {
        QFETCH(int, mode);
        Machine machine;
        const QByteArray before = "; the administrator's\n" + key +
                                  "exitSave=0\n"
                                  "imailPath=/srv/first\n"
                                  "imailPath=/srv/imail\n"
                                  "\n" +
                                  imailKey + "TopDir=/srv/imail\n";
        machine.writeRegistry(before);
        const QByteArray file = QFile::encodeName(machine.registry());
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(file.constData(), 12345, 12346), 0);
        QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);

        const CliRun run = machine.run(words("settings set exitSave 1"));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        const CliRun second = machine.run(words("settings set dataPath /srv/data"));
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(machine.folder.read(QStringLiteral("registry.ini")),
                 "; the administrator's\n" + key +
                     "exitSave=1\n"
                     "imailPath=/srv/first\n"
                     "imailPath=/srv/imail\n"
                     "dataPath=/srv/data\n"
                     "\n" +
                     imailKey + "TopDir=/srv/imail\n");
        struct stat status {};
        QCOMPARE(::stat(file.constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), mode);
        if (root) {
            QCOMPARE(int(status.st_uid), 12345);
            QCOMPARE(int(status.st_gid), 12346);
        }
        QVERIFY(machine.run(words("settings")).out.startsWith("imailPath=/srv/imail\n"));
    }
#endif

    void registryFromTheEnvironment() {
        Machine machine;
        machine.writeRegistry(key + "exitSort=1\n");
        qputenv("QUILLMERE_REGISTRY", machine.registry().toLocal8Bit());
        const CliRun run = runCli(words("settings"));
        qunsetenv("QUILLMERE_REGISTRY");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("\nexitSort=1\n"));
    }

    // count reads the lists where it is told: in the stored folders, in the folder an option
    // gives over them, and without a stored dataPath in the install folder's URLdata, which only
    // the program's start-up stores. Each row: the stored values and options ("@" is the
    // machine's folder), the folder of the Main list read, the tracking list read, the count.
    void listCommandsReadTheFoldersTheyAreGiven_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("mainFolder");
        QTest::addColumn<QString>("trackingList");
        QTest::addColumn<QByteArray>("counted");
        const QByteArray folders = "imailPath=@/imail\ndataPath=@/data\n";
        QTest::newRow("the stored folders") << folders << QStringList() << QStringLiteral("imail")
                                            << QStringLiteral("data/url-domain-add.txt")
                                            << QByteArray("1 listed\n1 added\n0 removed\n");
        QTest::newRow("an option over the stored Imail root")
            << folders << QStringList{QStringLiteral("--imail-root"), QStringLiteral("@/other")}
            << QStringLiteral("other") << QStringLiteral("data/url-domain-add.txt")
            << QByteArray("1 listed\n1 added\n0 removed\n");
        QTest::newRow("no dataPath: the install folder's URLdata")
            << QByteArray("imailPath=@/imail\ninstallPath=@/install\n") << QStringList()
            << QStringLiteral("imail") << QStringLiteral("install/URLdata/url-domain-rem.txt")
            << QByteArray("1 listed\n0 added\n1 removed\n");
    }
    void listCommandsReadTheFoldersTheyAreGiven() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, options);
        QFETCH(QString, mainFolder);
        QFETCH(QString, trackingList);
        QFETCH(QByteArray, counted);
        Machine machine;
        // A list of two entries wherever the count must not look.
        machine.folder.write(QStringLiteral("imail/url-domain-bl.txt"), "y.ex\r\nz.ex\r\n");
        machine.folder.write(mainFolder + QStringLiteral("/url-domain-bl.txt"), "a.ex\r\n");
        machine.folder.write(trackingList, "t.ex\r\n");
        const QString folder = machine.folder.path();
        machine.writeRegistry(key + stored.replace('@', folder.toLocal8Bit()));
        const QByteArray registry = machine.registryBytes();
        options.replaceInStrings(QStringLiteral("@"), folder);
        const CliRun run = machine.run(options + QStringList{QStringLiteral("count")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, counted);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(machine.registryBytes(), registry);
    }

    void editsGoToTheStoredFolders() {
        Machine machine;
        machine.folder.write(QStringLiteral("imail/url-domain-bl.txt"), "a.ex\r\nb.ex\r\n");
        machine.folder.write(QStringLiteral("data/url-domain-add.txt"), "b.ex\r\n");
        machine.writeRegistry(key + "imailPath=" + machine.path("imail") +
                              "\ndataPath=" + machine.path("data") + "\n");
        const CliRun add = machine.run(words("add c.ex"));
        QCOMPARE(add.exitCode, 0);
        QCOMPARE(machine.folder.read(QStringLiteral("imail/url-domain-bl.txt")),
                 QByteArray("a.ex\r\nb.ex\r\nc.ex\r\n"));
        QCOMPARE(machine.folder.read(QStringLiteral("data/url-domain-add.txt")),
                 QByteArray("b.ex\r\nc.ex\r\n"));
    }

    // Each row: the folder options and stored values ("@" is the machine's folder), the command,
    // its exit status and what it says. A relative or empty folder would put the lists into the
    // current folder, or into the root folder.
    void listCommandsTakeOnlyAbsoluteFolders_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        const QByteArray both = "imailPath=@/imail\ndataPath=@/data\n";
        QTest::newRow("--data empty")
            << QStringList{QStringLiteral("--data"), QString(), QStringLiteral("count")} << both
            << 2 << QByteArray("--data must be an absolute folder, not \"\"\n");
        QTest::newRow("--imail-root relative")
            << words("--imail-root imail add n.ex") << both << 2
            << QByteArray("--imail-root must be an absolute folder, not \"imail\"\n");
        QTest::newRow("stored dataPath empty")
            << words("count") << QByteArray("imailPath=@/imail\ndataPath=\n") << 1
            << QByteArray("The stored dataPath "
                          "(HKEY_LOCAL_MACHINE\\SOFTWARE\\Brindlecove\\Quillmere\\dataPath) is "
                          "\"\", not an absolute folder: give --data DIR, or store one with: "
                          "quillmere-cli settings set dataPath DIR\n");
        QTest::newRow("stored imailPath relative")
            << words("add n.ex") << QByteArray("imailPath=imail\ndataPath=@/data\n") << 1
            << QByteArray("The stored imailPath "
                          "(HKEY_LOCAL_MACHINE\\SOFTWARE\\Brindlecove\\Quillmere\\imailPath) is "
                          "\"imail\", not an absolute folder: give --imail-root DIR, or store one "
                          "with: quillmere-cli settings set imailPath DIR\n");
        QTest::newRow("stored installPath relative, no dataPath")
            << words("count") << QByteArray("imailPath=@/imail\ninstallPath=install\n") << 1
            << QByteArray("The stored installPath "
                          "(HKEY_LOCAL_MACHINE\\SOFTWARE\\Brindlecove\\Quillmere\\installPath) "
                          "is \"install\", not an absolute folder, so it has no URLdata folder: "
                          "give --data DIR, or store one with: quillmere-cli settings set "
                          "dataPath DIR\n");
        QTest::newRow("an option takes the place of a relative stored value")
            << words("--data @/data count") << QByteArray("imailPath=@/imail\ndataPath=\n") << 0
            << QByteArray();
    }
    void listCommandsTakeOnlyAbsoluteFolders() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, stored);
        QFETCH(int, exitCode);
        Machine machine;
        const QByteArray root = machine.folder.path().toLocal8Bit();
        machine.folder.write(QStringLiteral("imail/url-domain-bl.txt"), "a.ex\r\n");
        machine.folder.subfolder(QStringLiteral("data"));
        machine.writeRegistry(key + stored.replace('@', root));
        for (QString& argument : arguments)
            argument.replace(QLatin1Char('@'), machine.folder.path());
        const CliRun run = machine.run(arguments);
        QTEST(run.err, "err");
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray(exitCode == 0 ? "1 listed\n0 added\n0 removed\n" : ""));
        QCOMPARE(machine.folder.read(QStringLiteral("imail/url-domain-bl.txt")),
                 QByteArray("a.ex\r\n"));
        QCOMPARE(QDir(machine.folder.filePath(QStringLiteral("data")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void missingImailPathIsReported() {
        Machine machine;
        machine.writeRegistry(key + "installPath=/opt/quillmere\n");
        const CliRun run = machine.run(words("count"));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err,
                 QByteArray("No Imail root folder is stored "
                            "(HKEY_LOCAL_MACHINE\\SOFTWARE\\Brindlecove\\Quillmere\\imailPath): "
                            "give --imail-root DIR, or store it with: quillmere-cli settings set "
                            "imailPath DIR\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliSettings)
#include "tst_CliSettings.moc"
