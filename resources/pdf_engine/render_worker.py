"""Render worker of Torvel's PDF engine.

Imports WeasyPrint once and then serves render requests on standard input until it closes, so
repeat renders do not pay the interpreter's and the renderer's start-up.

Protocol (one request at a time, each answered before the next is read):
  start-up   worker -> {"ready": true, "version": "<renderer version>"}
             or {"ready": false, "error": "<text>"}, after which it exits
  request    studio -> {"html_bytes": N, "stylesheet": "<css, may be empty>"} + N bytes of UTF-8 HTML
  reply      worker -> {"ok": true, "pdf_bytes": M, "refused": [<addresses>]} + M bytes of PDF
             or {"ok": false, "error": "<text>"}
Headers are JSON on one line. Log lines go to standard error as "<LEVEL> <logger>: <message>".

The worker never touches the network: only file: addresses on this machine and data: addresses
are fetched; every other address is refused and reported back.
"""

import json
import logging
import os
import sys
from urllib.parse import urlsplit

LOG = logging.getLogger("torvel.render_worker")


def send(stream, header, payload=b""):
    stream.write(json.dumps(header).encode("utf-8") + b"\n")
    stream.write(payload)
    stream.flush()


def read_exactly(stream, size):
    data = stream.read(size)
    if data is None or len(data) != size:
        raise EOFError("request ended early")
    return data


def is_local_address(url):
    parts = urlsplit(url)
    scheme = parts.scheme.lower()
    if scheme == "data":
        return True
    # A host in a file: address would make the URL library look it up, or reach a share.
    return scheme == "file" and parts.netloc.lower() in ("", "localhost")


def make_fetcher(weasyprint, refused):
    def fetch(url, *args, **kwargs):
        if not is_local_address(url):
            refused.append(url)
            raise ValueError("only file: and data: addresses are fetched")
        return weasyprint.default_url_fetcher(url, *args, **kwargs)

    return fetch


def render(weasyprint, html, stylesheet):
    refused = []
    fetch = make_fetcher(weasyprint, refused)
    # No base address: every resource in the studio's HTML is a data: or absolute file: address.
    stylesheets = [weasyprint.CSS(string=stylesheet, url_fetcher=fetch)] if stylesheet else []
    document = weasyprint.HTML(string=html, url_fetcher=fetch).render(stylesheets=stylesheets)
    return document.write_pdf(), refused


def serve(weasyprint, requests, replies):
    while True:
        line = requests.readline()
        if not line:
            return
        request = json.loads(line)
        html = read_exactly(requests, int(request["html_bytes"])).decode("utf-8")
        try:
            pdf, refused = render(weasyprint, html, request.get("stylesheet", ""))
        except Exception as error:  # the studio reports it; the worker stays up for the next one
            LOG.exception("render failed")
            send(replies, {"ok": False, "error": f"{type(error).__name__}: {error}"})
            continue
        if refused:
            LOG.warning("refused to fetch: %s", ", ".join(refused))
        send(replies, {"ok": True, "pdf_bytes": len(pdf), "refused": refused}, pdf)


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
    serve(weasyprint, requests, replies)
    return 0


if __name__ == "__main__":
    sys.exit(main())
