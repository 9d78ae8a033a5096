"""Answers to the four statistics queries, computed from the records the account sent.

Values go back as the station sent them (text, still form-encoded where it was encoded;
the station decodes printer, extitem, operator and desc itself), the way a service that
stores the posted text would answer. Filters compare decoded values; times are
"YYYY-MM-DD HH:MM:SS" texts, which order correctly as text.
"""

# The service's field name for a record's paper size, as the station posts it and reads it back.
PAPER_SIZE_KEY = "specification"
PAPER_SIZES = ("4 x 6", "5 x 7", "6 x 8", "6 x 9", "4 x 8", "A6", "A5", "A4")
SCRAP_SIZES = ("4 x 6", "5 x 7", "6 x 8", "6 x 9", "4 x 8", "A4")


def _number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return 0.0


def _money(value):
    return "%.2f" % value


def _in_range(moment, params):
    start, end = params.get("start", ""), params.get("end", "")
    return (not start or moment >= start) and (not end or moment <= end)


def _chosen(params, name, record):
    wanted = params.get(name, "")
    return not wanted or record["fields"].get(name, "") == wanted


def _print_time(record):
    return record["fields"].get("printtime") or record["received"]


def _prints(store, account, params):
    out = []
    for r in store.records("print", account):
        if not _in_range(_print_time(r), params):
            continue
        if not (_chosen(params, "picmaker", r) and _chosen(params, "operator", r)):
            continue
        out.append(r)
    return out


def print_query(store, account, params):
    info = []
    for r in _prints(store, account, params):
        raw = r["raw_fields"]
        info.append({
            "mid": raw.get("mid", account),
            "fileno": raw.get("fileno", ""),
            "create_time": _print_time(r),
            PAPER_SIZE_KEY: raw.get(PAPER_SIZE_KEY, ""),
            "printer": raw.get("pmodal", ""),
            "type": raw.get("type", ""),
            "count": raw.get("count", ""),
            "fee": raw.get("fee", ""),
            "extfee": raw.get("extfee", ""),
            "extitem": raw.get("extitem", ""),
            "picmaker": raw.get("picmaker", ""),
            "operator": raw.get("operator", ""),
            "paperleft": raw.get("paperleft", ""),
        })
    return {"code": 0, "result": "ok", "info": info}


def print_dairy_query(store, account, params):
    wanted_type = params.get("type", "")
    days = {}
    for r in _prints(store, account, params):
        if wanted_type != "" and r["fields"].get("type", "") != wanted_type:
            continue
        day = _print_time(r)[:10]
        row = days.setdefault(day, {"fee": 0.0, "extfee": 0.0, "count": 0, "extitem": [],
                                    "sizes": dict.fromkeys(PAPER_SIZES, 0)})
        count = int(_number(r["fields"].get("count")))
        row["fee"] += _number(r["fields"].get("fee"))
        row["extfee"] += _number(r["fields"].get("extfee"))
        row["count"] += count
        if r["raw_fields"].get("extitem"):
            row["extitem"].append(r["raw_fields"]["extitem"])
        size = r["fields"].get(PAPER_SIZE_KEY, "")
        if size in row["sizes"]:
            row["sizes"][size] += count
    data = []
    for day in sorted(days):
        row = days[day]
        entry = {"mid": account, "date": day, "type": wanted_type, "fee": _money(row["fee"]),
                 "extfee": _money(row["extfee"]), "count": str(row["count"]), "download_count": "0",
                 "extitem": ",".join(row["extitem"])}
        entry.update({size: str(n) for size, n in row["sizes"].items()})
        data.append(entry)
    return {"code": 0, "result": "ok", "data": data}


def upload_query(store, account, params):
    printed = {r["fields"].get("fileno") for r in store.records("print", account)}
    data = []
    for r in store.records("upload", account):
        if not _in_range(r["received"], params):
            continue
        raw = r["raw_fields"]
        fileno = r["fields"].get("fileno", "")
        data.append({
            "mid": raw.get("mid", account),
            "fileurl": raw.get("fileurl", ""),
            "fileno": raw.get("fileno", ""),
            "create_time": r["received"],
            "download_count": "0",
            "pflag": "1" if fileno in printed else raw.get("pflag", "0"),
        })
    return {"code": 0, "result": "ok", "data": data}


def scrap_query(store, account, params):
    data = []
    for r in store.records("scrap", account):
        moment = r["fields"].get("time") or r["received"]
        if not _in_range(moment, params) or not _chosen(params, "operator", r):
            continue
        raw = r["raw_fields"]
        entry = {"mid": raw.get("mid", account), "optime": moment, "count": raw.get("count", ""),
                 PAPER_SIZE_KEY: raw.get(PAPER_SIZE_KEY, ""), "operator": raw.get("operator", ""),
                 "desc": raw.get("desc", "")}
        size = r["fields"].get(PAPER_SIZE_KEY, "")
        entry.update({s: (raw.get("count", "0") if s == size else "0") for s in SCRAP_SIZES})
        data.append(entry)
    return {"code": 0, "result": "ok", "data": data}


QUERIES = {
    "print_query": print_query,
    "print_dairy_query": print_dairy_query,
    "upload_query": upload_query,
    "scrap_query": scrap_query,
}
