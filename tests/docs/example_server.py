# The servers of the network examples in the documentation, on free ports of 127.0.0.1, serving
# the current folder. The first line it prints names both ports:
#   Serving HTTP on 127.0.0.1 port H, SMTP port S
# HTTP: the folder's files, and a few addresses that answer as the examples need:
#   /form       (GET or POST) answers "METHOD with body [BODY]"
#   /moved      answers 302 with Location: /form; /moved-303 and /moved-307 answer 303 and 307
#   /described  answers 200 with Content-Location: /hello.txt and a text of its own
#   /huge-header answers 200 with a header field of 70,000 bytes
# SMTP: accepts every message and keeps the last one, as it came, in received.eml.
# Run it by hand with: python3 tests/docs/example_server.py [HTTP port] [SMTP port]
import http.server
import socketserver
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, text, fields=()):
        body = text.encode()
        self.send_response(code)
        for name, value in fields:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def special(self, method):
        body = b""
        if method == "POST":
            body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        if self.path == "/form":
            self.answer(200, method + " with body [" + body.decode() + "]")
        elif self.path == "/moved":
            self.answer(302, "moved", [("Location", "/form")])
        elif self.path in ("/moved-303", "/moved-307"):
            self.answer(int(self.path[-3:]), "moved", [("Location", "/form")])
        elif self.path == "/described":
            self.answer(200, "the answer of /described\n", [("Content-Location", "/hello.txt")])
        elif self.path == "/huge-header":
            self.answer(200, "small body\n", [("X-Huge", "x" * 70000)])
        else:
            return False
        return True

    def do_GET(self):
        if not self.special("GET"):
            super().do_GET()

    def do_POST(self):
        if not self.special("POST"):
            self.answer(404, "no form here\n")


class Mail(socketserver.StreamRequestHandler):
    def reply(self, line):
        self.wfile.write(line.encode() + b"\r\n")

    def handle(self):
        self.reply("220 example.test")
        while True:
            line = self.rfile.readline()
            if not line:
                return
            verb = line[:4].upper()
            if verb == b"DATA":
                self.reply("354 go on")
                message = b""
                while True:
                    data = self.rfile.readline()
                    if not data or data == b".\r\n":
                        break
                    message += data[1:] if data.startswith(b".") else data
                with open("received.eml", "wb") as saved:
                    saved.write(message)
                self.reply("250 kept")
            elif verb == b"QUIT":
                self.reply("221 bye")
                return
            else:
                self.reply("250 ok")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class MailServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    web_port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    mail_port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    web = Server(("127.0.0.1", web_port), Handler)
    mail = MailServer(("127.0.0.1", mail_port), Mail)
    threading.Thread(target=mail.serve_forever, daemon=True).start()
    print("Serving HTTP on 127.0.0.1 port %d, SMTP port %d" % (web.server_address[1], mail.server_address[1]),
          flush=True)
    web.serve_forever()


main()
