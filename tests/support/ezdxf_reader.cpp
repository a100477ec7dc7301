// SPDX-License-Identifier: GPL-3.0-or-later
// Runs ezdxf on a DXF file and collects its findings as JSON.
#include "support/ezdxf_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace kvtest {
namespace {

// The Python script passed with -c. It exits with status 0 both when ezdxf is missing and when the
// file cannot be read. The caller therefore tells the two cases apart by the JSON keys, not by the
// exit code: {"available": false} means no ezdxf, while "read": false with an "error" means the
// file failed. Texts and heights are drawn from the same filtered MTEXT/TEXT entities, so both
// lists line up index by index.
const char* const script = R"PY(
import json, sys
try:
    import ezdxf
except ImportError:
    print(json.dumps({"available": False}))
    sys.exit(0)
out = {"available": True, "read": False}
try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as e:
    out["error"] = "%s: %s" % (type(e).__name__, e)
    print(json.dumps(out))
    sys.exit(0)
auditor = doc.audit()
msp = doc.modelspace()
out.update(read=True, encoding=doc.encoding,
    audit=["%s: %s" % (e.code, e.message) for e in auditor.errors],
    fixes=["%s: %s" % (e.code, e.message) for e in auditor.fixes],
    kinds=[e.dxftype() for e in msp],
    texts=[e.text if e.dxftype() == "MTEXT" else e.dxf.text for e in msp if e.dxftype() in ("MTEXT", "TEXT")],
    heights=[e.dxf.char_height if e.dxftype() == "MTEXT" else e.dxf.height for e in msp if e.dxftype() in ("MTEXT", "TEXT")],
    weights=[e.dxf.lineweight for e in msp if e.dxf.hasattr("lineweight")])
print(json.dumps(out))
)PY";

// Gathers a JSON array's elements as strings. A value that is not an array gives an empty list,
// and an element that is not a string becomes an empty string.
QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

} // namespace

// Tries the interpreters in turn: KV_PYTHON when it is set, then /usr/bin/python3, then python3
// from the PATH. The first one whose script reports ezdxf available fills the reading. If none
// does, the reading is returned with available still false.
EzdxfReading readWithEzdxf(const QString& path)
{
    EzdxfReading r;
    QStringList pythons;
    if (!qEnvironmentVariableIsEmpty("KV_PYTHON"))
        pythons << qEnvironmentVariable("KV_PYTHON");
    // The system's Python first: ezdxf comes as a Debian package.
    pythons << QStringLiteral("/usr/bin/python3") << QStringLiteral("python3");
    for (const QString& python : pythons) {
        QProcess p;
        p.start(python, { QStringLiteral("-c"), QString::fromUtf8(script), path });
        // An interpreter that does not start, runs past 120 s or crashes is killed and waited for,
        // and the next one is tried.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            p.waitForFinished();
            continue;
        }
        // Output that is not a JSON object yields an empty object, whose "available" reads false,
        // so it counts like a Python without ezdxf.
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        if (!o.value(QStringLiteral("available")).toBool())
            continue;
        r.available = true;
        r.read = o.value(QStringLiteral("read")).toBool();
        r.error = o.value(QStringLiteral("error")).toString();
        r.encoding = o.value(QStringLiteral("encoding")).toString();
        r.auditErrors = strings(o.value(QStringLiteral("audit")));
        r.auditFixes = strings(o.value(QStringLiteral("fixes")));
        r.kinds = strings(o.value(QStringLiteral("kinds")));
        r.texts = strings(o.value(QStringLiteral("texts")));
        // Heights come back as doubles and lineweights as ints, keeping the order in which the
        // script listed the entities.
        for (const QJsonValue& h : o.value(QStringLiteral("heights")).toArray())
            r.textHeights.push_back(h.toDouble());
        for (const QJsonValue& w : o.value(QStringLiteral("weights")).toArray())
            r.lineWeights.push_back(w.toInt());
        return r;
    }
    return r;
}

} // namespace kvtest
