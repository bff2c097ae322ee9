"""Render worker of Torvel's PDF engine.

Imports WeasyPrint once and then serves render requests on standard input until it closes, so
repeat renders do not pay the interpreter's and the renderer's start-up.

Protocol (one request at a time, each answered before the next is read):
  start-up   worker -> {"ready": true, "version": "<renderer version>"}
             or {"ready": false, "error": "<text>"}, after which it exits
  request    studio -> {"html_bytes": N, "stylesheet": "<css, may be empty>",
                        "file_folders": ["<folder>", ...], "max_file_bytes": M}
                        + N bytes of UTF-8 HTML
  progress   worker -> {"progress": "<step>"}, any number of them before the reply, at most a
                        few a second, while the renderer gets on (it reports every page it lays out)
  reply      worker -> {"ok": true, "pdf_bytes": M, "refused": [<addresses>]} + M bytes of PDF
             or {"ok": false, "error": "<text>"}
Headers are JSON on one line. Log lines go to standard error as "<LEVEL> <logger>: <message>".

The worker never touches the network: only data: addresses and file: addresses of regular files
of at most max_file_bytes inside the request's file_folders are fetched (the folders the studio
renders from: its resources, fonts and images); every other address is refused and reported
back. Documents never carry file attachments into the PDF.
"""

import json
import logging
import mimetypes
import os
import stat
import sys
import time
from urllib.parse import unquote, urlsplit

LOG = logging.getLogger("torvel.render_worker")
# The studio waits for each render only as long as it hears from the renderer now and then.
PROGRESS_INTERVAL_SECONDS = 0.5
# A report names its step; the address some steps add may be a whole data: address.
PROGRESS_TEXT_LENGTH = 80


def send(stream, header, payload=b""):
    stream.write(json.dumps(header).encode("utf-8") + b"\n")
    stream.write(payload)
    stream.flush()


def read_exactly(stream, size):
    data = stream.read(size)
    if data is None or len(data) != size:
        raise EOFError("request ended early")
    return data


def is_inside(path, folders):
    return any(os.path.commonpath([path, folder]) == folder for folder in folders)


def read_allowed_file(url, folders, max_bytes):
    """The bytes of a file: address inside one of `folders`, or None when it may not be read."""
    parts = urlsplit(url)
    # A host in a file: address would make the URL library look it up, or reach a share.
    if parts.netloc.lower() not in ("", "localhost"):
        return None
    path = os.path.realpath(unquote(parts.path))
    if not is_inside(path, folders):
        return None
    try:
        with open(path, "rb") as file:
            info = os.fstat(file.fileno())
            # A device or a pipe has no end; a huge file would take the machine's memory.
            if not stat.S_ISREG(info.st_mode) or info.st_size > max_bytes:
                return None
            data = file.read(max_bytes + 1)
    except OSError:
        return None
    return data if len(data) <= max_bytes else None


def make_fetcher(weasyprint, refused, folders, max_bytes):
    def fetch(url, *args, **kwargs):
        scheme = urlsplit(url).scheme.lower()
        if scheme == "data":
            return weasyprint.default_url_fetcher(url, *args, **kwargs)
        data = read_allowed_file(url, folders, max_bytes) if scheme == "file" else None
        if data is None:
            refused.append(url)
            raise ValueError("only data: addresses and files of the studio's own folders are fetched")
        mime_type, _ = mimetypes.guess_type(url)
        return {"string": data, "mime_type": mime_type, "redirected_url": url}

    return fetch


def render(weasyprint, html, stylesheet, folders, max_bytes):
    refused = []
    fetch = make_fetcher(weasyprint, refused, folders, max_bytes)
    # No base address: every resource in the studio's HTML is a data: or absolute file: address.
    stylesheets = [weasyprint.CSS(string=stylesheet, url_fetcher=fetch)] if stylesheet else []
    document = weasyprint.HTML(string=html, url_fetcher=fetch).render(stylesheets=stylesheets)
    # A document never carries files into the PDF, neither whole-document nor per link.
    document.metadata.attachments = []
    for page in document.pages:
        page.links = [link for link in page.links if link[0] != "attachment"]
    return document.write_pdf(), refused


def serve(weasyprint, requests, replies, progress):
    while True:
        line = requests.readline()
        if not line:
            return
        request = json.loads(line)
        html = read_exactly(requests, int(request["html_bytes"])).decode("utf-8")
        folders = [os.path.realpath(folder) for folder in request.get("file_folders", []) if folder]
        progress.start_render()
        try:
            pdf, refused = render(weasyprint, html, request.get("stylesheet", ""), folders,
                                  int(request.get("max_file_bytes", 0)))
        except Exception as error:  # the studio reports it; the worker stays up for the next one
            LOG.exception("render failed")
            send(replies, {"ok": False, "error": f"{type(error).__name__}: {error}"})
            continue
        if refused:
            LOG.warning("refused to fetch: %s", ", ".join(refused))
        send(replies, {"ok": True, "pdf_bytes": len(pdf), "refused": refused}, pdf)


class ProgressReports(logging.Handler):
    """Passes the renderer's progress on to the studio: the first report of a render at once, then
    at most one every PROGRESS_INTERVAL_SECONDS, so that a book of thousands of pages does not
    send thousands of lines."""

    def __init__(self, replies):
        super().__init__(logging.INFO)
        self.replies = replies
        self.last_sent = None

    def start_render(self):
        self.last_sent = None

    def emit(self, record):
        now = time.monotonic()
        if self.last_sent is not None and now - self.last_sent < PROGRESS_INTERVAL_SECONDS:
            return
        self.last_sent = now
        send(self.replies, {"progress": record.getMessage()[:PROGRESS_TEXT_LENGTH]})


class DropFontDisplayNotices(logging.Filter):
    """The studio's @font-face rules carry a font-display descriptor that this renderer does
    not support; its notice would come once per rule and render."""

    def filter(self, record):
        return "`font-display:" not in record.getMessage()


def main():
    requests = sys.stdin.buffer
    replies = os.fdopen(os.dup(1), "wb")
    # Whatever a library prints lands on standard error, never inside a reply.
    os.dup2(2, 1)
    sys.stdout = sys.stderr
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING,
                        format="%(levelname)s %(name)s: %(message)s")
    # The subsetter logs thousands of lines per render at information level.
    logging.getLogger("fontTools").setLevel(logging.WARNING)
    logging.getLogger("weasyprint").addFilter(DropFontDisplayNotices())
    try:
        import weasyprint
    except Exception as error:
        send(replies, {"ready": False, "error": f"{type(error).__name__}: {error}"})
        return 1
    send(replies, {"ready": True, "version": weasyprint.__version__})
    # The renderer reports each step, and each page it lays out, on a logger of its own.
    progress = ProgressReports(replies)
    progress_log = logging.getLogger("weasyprint.progress")
    progress_log.setLevel(logging.INFO)
    progress_log.propagate = False
    progress_log.addHandler(progress)
    serve(weasyprint, requests, replies, progress)
    return 0


if __name__ == "__main__":
    sys.exit(main())
