#!/usr/bin/env python3
"""A stand-in for the video services and a presentation site, for the web
frame dialog's tests. Listens on 127.0.0.1 at a free port, prints the port
on its first line and appends every request line ("GET /path?query") to the
log file. Pictures are served from the folder given (poster.jpg, alt.jpg).

Usage: webframe_server.py FOLDER LOGFILE
"""
import http.server
import os
import sys
import time
import urllib.parse

FOLDER, LOG = sys.argv[1], sys.argv[2]


def oembed_xml(title, thumbnail=None):
    thumb = "<thumbnail_url>%s</thumbnail_url>" % thumbnail if thumbnail else ""
    return ('<?xml version="1.0" encoding="utf-8"?>\n<oembed><type>video</type>'
            '<title>%s</title>%s</oembed>' % (title, thumb)).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_port

    def send(self, status, body=b"", kind="text/plain", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def picture(self, name):
        with open(os.path.join(FOLDER, name), "rb") as f:
            self.send(200, f.read(), "image/jpeg")

    def redirect(self, target):
        self.send(302, b"", headers=[("Location", target)])

    def do_GET(self):
        with open(LOG, "a") as log:
            log.write("GET %s\n" % self.path)
        url = urllib.parse.urlsplit(self.path)
        path, query = url.path, urllib.parse.parse_qs(url.query)
        if path == "/oembed":
            watch = query.get("url", [""])[0]
            vid = urllib.parse.parse_qs(urllib.parse.urlsplit(watch).query).get("v", [""])[0]
            if query.get("format") != ["xml"]:
                return self.send(400)
            if vid == "MISSING":
                return self.send(404, b"<html><body>Not Found</body></html>", "text/html")
            if vid == "SLOW":
                time.sleep(3)
                return self.send(200, oembed_xml("Slow"))
            if vid == "NOTXML":
                return self.send(200, b"<html><body><p>Hello</html>", "text/html")
            thumbs = {
                "Good_Id-1": self.base() + "/thumb/alt.jpg",
                "AltOnly": self.base() + "/thumb/alt.jpg",
                "FileThumb": "file:///etc/hostname",
                "Redirected": self.base() + "/redirect/3",
                "ToFile": self.base() + "/tofile",
                "Loop": self.base() + "/loop",
                "Big": self.base() + "/big",
                "HtmlPoster": self.base() + "/html",
                "Page404": self.base() + "/missing.jpg",
            }
            return self.send(200, oembed_xml("Video " + vid, thumbs.get(vid)), "text/xml")
        if path.startswith("/vi/"):
            vid = path.split("/")[2]
            if vid in ("Good_Id-1", "NoThumbUrl"):
                return self.picture("poster.jpg")
            return self.send(404, b"<html><body>Not Found</body></html>", "text/html")
        if path.startswith("/api/v2/video/"):
            vid = path[len("/api/v2/video/"):-len(".xml")]
            if vid == "404404":
                return self.send(404)
            body = ('<?xml version="1.0" encoding="UTF-8"?><videos><video><id>%s</id>'
                    '<title>Vimeo %s</title><thumbnail_large>%s/thumb/poster.jpg</thumbnail_large>'
                    '</video></videos>' % (vid, vid, self.base())).encode()
            return self.send(200, body, "text/xml")
        if path.startswith("/thumb/"):
            return self.picture(path[len("/thumb/"):])
        if path.startswith("/redirect/"):
            left = int(path.split("/")[2])
            return self.redirect("/thumb/alt.jpg" if left == 0 else "/redirect/%d" % (left - 1))
        if path == "/tofile":
            return self.redirect("file:///etc/hostname")
        if path == "/loop":
            return self.redirect("/loop")
        if path == "/big":
            self.send_response(200)
            self.send_header("Content-Type", "image/jpeg")
            self.end_headers()
            chunk = b"\xff" * 65536
            try:
                for _ in range(25 * 16):
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if path == "/html":
            return self.send(200, b"<html><body>not a picture</body></html>", "text/html")
        if path == "/site/demo/preview.jpg":
            return self.picture("poster.jpg")
        return self.send(404, b"<html><body>Not Found</body></html>", "text/html")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_port, flush=True)
server.serve_forever()
