#!/usr/bin/env python3
"""The reports of `tras report` opened in a real browser (Debian's chromium,
headless, through its DevTools protocol): the sample installations of the
three sources, exported by `tras export`, source 1 also with a trial's
export (--since), and an installation whose names hold markup. For each the
page must load with no console error, no request for anything but the file
itself, no script and no dialog; nothing may be wider than the window at a
desktop width nor than A4 printed; it is printed to PDF on A4 and a page of
that drawn by pdftoppm; and every figure shown must be the one `tras info
--format jsonl`, the export's own tables (read here with Python's sqlite3)
and `tras diff --format jsonl` give.

  report_browser_test.py --tras TRAS --gen-samples GEN --source TREE --work DIR
                         [--screenshot FILE]
  report_browser_test.py --shoot REPORT.html PICTURE.png

Exits 77 (skipped) when chromium or pdftoppm is not installed; --screenshot
keeps the desktop picture of source 1's report there; --shoot only takes
the picture of one report (tools/report_screenshot.sh, docs/report.png)."""

import argparse
import base64
import decimal
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

DESKTOP = (1280, 900)
# A4 less the page's margins (210 mm - 2 x 12 mm) in CSS pixels.
A4_CONTENT_WIDTH = round((210 - 24) / 25.4 * 96)
HOSTILE_NAME = "<script>alert(\"x\")</script> & Syn „Ósemka” 'Q'"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


def run(args, ok=(0,), env=None):
    full_env = dict(os.environ, LANG="pl_PL.UTF-8", LC_TIME="pl_PL.UTF-8")
    full_env.pop("LC_ALL", None)
    r = subprocess.run(args, capture_output=True, text=True, env=full_env)
    if r.returncode not in ok:
        raise SystemExit(f"{args} exited {r.returncode}: {r.stderr}")
    return r


def jsonl(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def normal(d):
    """A Decimal in the dumps' normal form: no exponent, no trailing zeros."""
    text = format(d, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def number(value):
    if isinstance(value, float):
        return decimal.Decimal(repr(value))
    return decimal.Decimal(str(value))


OVERFLOW_JS = """(() => {
  const width = document.documentElement.clientWidth;
  const wide = [];
  for (const e of document.querySelectorAll('body *')) {
    const r = e.getBoundingClientRect();
    if (r.width > 0 && r.right > width + 0.5) wide.push(e.tagName + '.' + e.className + ' ' + Math.round(r.right));
  }
  return {scroll: document.documentElement.scrollWidth, width, wide: wide.slice(0, 5)};
})()"""

DOM_JS = """(() => {
  const k = (tr, key) => { const td = tr.querySelector(`[data-k="${key}"]`); return td ? td.textContent.trim() : null; };
  const badge = tr => { const b = tr.querySelector('[data-k=status] .st'); return b ? b.textContent : null; };
  return {
    cards: [...document.querySelectorAll('#summary .card')].map(c => c.innerText.replace(/\\s+/g, ' ').trim()),
    tables: [...document.querySelectorAll('#tables tbody tr')].map(tr => ({
      place: tr.dataset.place, table: tr.dataset.table, rows: k(tr, 'rows'), deleted: k(tr, 'deleted'),
      code_page: tr.querySelector('[data-k=code_page]').dataset.cp || null, salvaged: k(tr, 'salvaged')})),
    entities: [...document.querySelectorAll('#entities tbody tr')].map(tr => ({
      folder: k(tr, 'folder'), name: k(tr, 'name'), status: k(tr, 'status')})),
    sections: [...document.querySelectorAll('section.entity')].map(sec => ({
      entity: sec.dataset.entity,
      exported: [...sec.querySelectorAll('table.export tbody tr')].map(tr => ({
        target: tr.dataset.target, rows: k(tr, 'rows'), deleted_left_out: k(tr, 'deleted_left_out'),
        salvaged: k(tr, 'salvaged'), status: badge(tr), checksum: k(tr, 'checksum')})),
      since: [...sec.querySelectorAll('table.since tbody tr')].map(tr => ({
        table: tr.dataset.table, status: badge(tr), added: k(tr, 'added'), removed: k(tr, 'removed'),
        changed: k(tr, 'changed'), unchanged: k(tr, 'unchanged')})),
      monthly: [...sec.querySelectorAll('[data-monthly]')].map(div => ({
        table: div.dataset.monthly, date: div.dataset.date,
        sums: [...div.querySelectorAll('th[data-sum]')].map(th => th.dataset.sum),
        charts: div.querySelectorAll('svg.chart').length,
        months: [...div.querySelectorAll('table.monthly tbody tr')].map(tr => ({
          month: tr.dataset.month, records: k(tr, 'records'),
          sums: [...tr.querySelectorAll('td.n')].slice(1).map(td => td.textContent)}))}))})),
    text: document.body.innerText,
    scripts: document.scripts.length,
    images: document.images.length,
    title: document.title,
  };
})()"""


class Report:
    def __init__(self, name, html, install_args, export, since=None, entity=None):
        self.name, self.html, self.install_args, self.export = name, html, install_args, export
        self.since, self.entity = since, entity


def write_reports(tras, gen, tree, work):
    samples = os.path.join(work, "samples")
    run([gen, samples] + [os.path.join(tree, "samples", f) for f in ("lumo.txt", "brix.txt", "fenn.txt", "trial.txt")]
        + [os.path.join(tree, "tests", "report", "hostile.txt")])
    drive = "--drive=C=" + samples
    out = lambda name: os.path.join(work, name)  # noqa: E731
    lumo, trial = os.path.join(samples, "LUMO"), os.path.join(samples, "TRIAL", "LUMO")
    reports = [
        Report("lumo", out("lumo.html"), ["lumo", lumo], out("lumo.sqlite"), out("trial.sqlite"), "firm0001"),
        Report("brix", out("brix.html"), ["brix", os.path.join(samples, "BRIX")], out("brix.sqlite"), None, "HURT01"),
        Report("fenn", out("fenn.html"), ["fenn", "C:\\FENN", drive], out("fenn.sqlite"), None, "c:\\fenn\\dane\\firma1"),
        Report("hostile", out("hostile.html"), ["brix", os.path.join(samples, "HOSTILE")], out("hostile.sqlite"), None,
               "R&D<b>"),
    ]
    run([tras, "export", "lumo", trial, "firm0001", out("trial.sqlite"), "--replace"])
    for r in reports:
        source, install, extra = r.install_args[0], r.install_args[1], r.install_args[2:]
        run([tras, "export", source, install, r.entity, r.export, "--replace"] + extra)
        args = [tras, "report", source, install, r.entity, "--export", r.export, "-o", r.html] + extra
        if r.since:
            args += ["--since", r.since]
        # The sample sales installation's users name a data set that is gone:
        # an error of its inventory, so its report ends with 1.
        run(args, ok=(1,) if source == "fenn" else (0,))
    return reports


def load(browser, url, width, height):
    browser.command("Emulation.setEmulatedMedia", {"media": ""})
    browser.command("Emulation.setDeviceMetricsOverride",
                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    browser.events.clear()
    browser.command("Page.navigate", {"url": url})
    browser.wait_for("Page.loadEventFired")
    browser.drain(0.5)


def check_events(browser, name, url):
    for e in browser.events:
        method, params = e.get("method"), e.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert", "warning"):
            check(False, f"{name}: console {params.get('type')}: {json.dumps(params.get('args'))[:300]}")
        if method == "Runtime.exceptionThrown":
            check(False, f"{name}: exception: {json.dumps(params)[:300]}")
        if method == "Log.entryAdded" and params.get("entry", {}).get("level") in ("error", "warning"):
            check(False, f"{name}: log: {params['entry'].get('text')}")
        if method == "Network.requestWillBeSent":
            asked = params["request"]["url"]
            check(asked == url or asked.startswith("data:"), f"{name}: a request outside the file: {asked}")
        if method == "Page.javascriptDialogOpening":
            check(False, f"{name}: a dialog opened: {params.get('message')}")


def check_width(browser, name, what):
    o = browser.evaluate(OVERFLOW_JS)
    check(o["scroll"] <= o["width"] and not o["wide"],
          f"{name}: wider than the {what} ({o['width']} px): scroll width {o['scroll']}, {o['wide']}")


def png_size(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "a PNG")
    return struct.unpack(">II", data[16:24])


def screenshot(browser, name, work, keep):
    metrics = browser.command("Page.getLayoutMetrics")
    height = int(metrics["cssContentSize"]["height"])
    shot = browser.command("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": True,
        "clip": {"x": 0, "y": 0, "width": DESKTOP[0], "height": height, "scale": 1}})
    data = base64.b64decode(shot["data"])
    width, _ = png_size(data)
    check(width == DESKTOP[0], f"{name}: the screenshot is {width} px wide")
    with open(os.path.join(work, name + ".png"), "wb") as f:
        f.write(data)
    if keep:
        top = browser.command("Page.captureScreenshot", {
            "format": "png", "clip": {"x": 0, "y": 0, "width": DESKTOP[0], "height": min(height, 1500), "scale": 1},
            "captureBeyondViewport": True})
        with open(keep, "wb") as f:
            f.write(base64.b64decode(top["data"]))


def print_pdf(browser, name, work):
    browser.command("Emulation.setEmulatedMedia", {"media": "print"})
    browser.command("Emulation.setDeviceMetricsOverride",
                    {"width": A4_CONTENT_WIDTH, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
    check_width(browser, name, "A4 page")
    browser.command("Emulation.clearDeviceMetricsOverride")
    pdf = browser.command("Page.printToPDF", {"preferCSSPageSize": True, "printBackground": True})
    path = os.path.join(work, name + ".pdf")
    with open(path, "wb") as f:
        f.write(base64.b64decode(pdf["data"]))
    info = run(["pdfinfo", path]).stdout
    check("(A4)" in info, f"{name}: the PDF's page is not A4: {info}")
    pages = int(next(line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")))
    check(pages >= 1, f"{name}: the PDF has no page")
    run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", path, os.path.join(work, name + "-page")])
    image = [f for f in os.listdir(work) if f.startswith(name + "-page") and f.endswith(".png")]
    check(len(image) == 1, f"{name}: pdftoppm drew no page")
    if image:
        with open(os.path.join(work, image[0]), "rb") as f:
            w, h = png_size(f.read())
        check(abs(w / h - 210 / 297) < 0.01, f"{name}: the page image is {w}x{h}, not A4")


def check_inventory(tras, r, dom):
    lines = jsonl(run([tras, "info"] + r.install_args + ["--format", "jsonl"], ok=(0, 1)).stdout)
    tables = [l for l in lines if l["kind"] == "table"]
    check(len(dom["tables"]) == len(tables), f"{r.name}: {len(dom['tables'])} tables shown, tras info has {len(tables)}")
    for t in tables:
        shown = [d for d in dom["tables"] if d["place"] == t["place"] and d["table"] == t["table"]]
        if not check(len(shown) == 1, f"{r.name}: table {t['place']}/{t['table']} shown {len(shown)} times"):
            continue
        d = shown[0]
        for key in ("rows", "deleted", "code_page", "salvaged"):
            want = "" if t[key] is None else str(t[key])
            check((d[key] or "") == want, f"{r.name}: {t['table']} {key}: shown {d[key]!r}, tras info {want!r}")
    summary = next(l for l in lines if l["kind"] == "summary")
    for key, label in (("tables", "tables checked"), ("rows", "rows"), ("damaged", "damaged tables"),
                       ("errors", "other errors")):
        check(f"{summary[key]} {label}" in dom["cards"], f"{r.name}: card {summary[key]} {label} not in {dom['cards']}")
    entities = [l for l in lines if l["kind"] in ("entity", "data_set")]
    check([(e["folder"], e["name"]) for e in entities] == [(e["folder"], e["name"]) for e in dom["entities"]],
          f"{r.name}: the entities differ from tras info's")


def check_export(r, section):
    db = sqlite3.connect(r.export)
    rows = db.execute("SELECT target_table, rows, deleted_left_out, salvaged_values, status, checksum "
                      "FROM tras_tables").fetchall()
    shown = [(e["target"], e["rows"], e["deleted_left_out"], e["salvaged"], e["status"], e["checksum"])
             for e in section["exported"]]
    check(shown == [(t, str(n), str(d), str(s), st, c) for t, n, d, s, st, c in rows],
          f"{r.name}: the export's tables shown {shown}, tras_tables holds {rows}")
    for m in section["monthly"]:
        columns = ", ".join('"' + c.replace('"', '""') + '"' for c in [m["date"]] + m["sums"])
        months = {}
        for row in db.execute(f'SELECT {columns} FROM "{m["table"]}"'):
            key = row[0][:7] if row[0] else ""
            entry = months.setdefault(key, [0] + [decimal.Decimal(0)] * len(m["sums"]))
            entry[0] += 1
            for i, v in enumerate(row[1:]):
                if v is not None:
                    entry[i + 1] += number(v)
        shown = {x["month"]: x for x in m["months"] if x["records"] != "0"}
        check(set(shown) == set(months), f"{r.name}: {m['table']}: months shown {sorted(shown)}, export {sorted(months)}")
        for month, entry in months.items():
            x = shown.get(month)
            if x is None:
                continue
            check(x["records"] == str(entry[0]), f"{r.name}: {m['table']} {month}: {x['records']} records shown, {entry[0]}")
            want = [normal(s) for s in entry[1:]]
            check(x["sums"] == want, f"{r.name}: {m['table']} {month}: sums shown {x['sums']}, export {want}")
        check(m["charts"] == 1 + len(m["sums"]), f"{r.name}: {m['table']}: {m['charts']} charts")
    db.close()


def check_since(tras, r, section):
    lines = jsonl(run([tras, "diff", r.since] + r.install_args[:2] + [r.entity] + r.install_args[2:] +
                      ["--format", "jsonl"], ok=(0, 1)).stdout)
    tables = [l for l in lines if l["kind"] == "table"]
    want = [{"table": t["table"], "status": t["status"],
             **{k: None if t[k] is None else str(t[k]) for k in ("added", "removed", "changed", "unchanged")}}
            for t in tables]
    check(section["since"] == want, f"{r.name}: changes shown {section['since']}, tras diff {want}")
    check(any(t["status"] != "same" for t in tables), f"{r.name}: the trial shows no change")


def check_report(browser, tras, r, work, keep):
    url = "file://" + urllib.parse.quote(os.path.abspath(r.html))
    load(browser, url, *DESKTOP)
    check_width(browser, r.name, "desktop window")
    screenshot(browser, r.name, work, keep)
    dom = browser.evaluate(DOM_JS)
    check(dom["scripts"] == 0 and dom["images"] == 0, f"{r.name}: the page holds a script or a picture")
    check_inventory(tras, r, dom)
    section = next((s for s in dom["sections"] if s["entity"] in (r.entity, r.entity.lower())), None)
    if check(section is not None, f"{r.name}: no section of entity {r.entity}"):
        check_export(r, section)
        if r.since:
            check_since(tras, r, section)
    if r.name == "hostile":
        for text in (HOSTILE_NAME, "R&D<b>", "k&<i>"):
            check(text in dom["text"], f"hostile: {text!r} does not show as text")
        check(dom["title"].startswith("Migration report"), f"hostile: the title became {dom['title']!r}")
    print_pdf(browser, r.name, work)
    check_events(browser, r.name, url)


def shoot(html, png):
    """Only the picture of one report at a desktop width, the whole page (up to 4000 pixels)."""
    browser = devtools.Browser()
    try:
        browser.open_page()
        load(browser, "file://" + urllib.parse.quote(os.path.abspath(html)), *DESKTOP)
        height = int(browser.command("Page.getLayoutMetrics")["cssContentSize"]["height"])
        shot = browser.command("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": 0, "width": DESKTOP[0], "height": min(height, 4000), "scale": 1}})
        with open(png, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    finally:
        browser.close()
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tras")
    p.add_argument("--gen-samples")
    p.add_argument("--source")
    p.add_argument("--work")
    p.add_argument("--screenshot")
    p.add_argument("--shoot", nargs=2, metavar=("HTML", "PNG"), help="only take the picture of one report")
    a = p.parse_args()
    for tool in ("chromium", "pdftoppm", "pdfinfo"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (tools/setup.sh installs it)")
            return 77
    if a.shoot:
        return shoot(*a.shoot)
    if not (a.tras and a.gen_samples and a.source and a.work):
        p.error("give --tras, --gen-samples, --source and --work, or --shoot")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    reports = write_reports(a.tras, a.gen_samples, a.source, a.work)
    browser = devtools.Browser()
    try:
        browser.open_page()
        for r in reports:
            print("report of " + r.name, flush=True)
            check_report(browser, a.tras, r, a.work, a.screenshot if r.name == "lumo" else None)
    finally:
        browser.close()
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("every report passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
