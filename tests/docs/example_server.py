# The servers of the network examples in the documentation, on free ports of 127.0.0.1, serving
# the current folder. The first line it prints names the ports:
#   Serving HTTP on 127.0.0.1 port H, SMTP port S, POP3 port P
# HTTP: the folder's files, and a few addresses that answer as the examples need:
#   /form       (GET or POST) answers "METHOD with body [BODY]"
#   /moved      answers 302 with Location: /form; /moved-303 and /moved-307 answer 303 and 307
#   /described  answers 200 with Content-Location: /hello.txt and a text of its own
#   /huge-header answers 200 with a header field of 70,000 bytes
#   /silent     answers nothing: it waits until the client gives up and closes
# SMTP: accepts every message and keeps the last one, as it came, in received.eml.
# POP3: any user and password; the mailbox holds the messages SMTP accepted since the start.
# Run it by hand with: python3 tests/docs/example_server.py [HTTP port] [SMTP port] [POP3 port]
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
        elif self.path == "/silent":
            self.rfile.read()
            self.close_connection = True
        else:
            return False
        return True

    def do_GET(self):
        if not self.special("GET"):
            super().do_GET()

    def do_POST(self):
        if not self.special("POST"):
            self.answer(404, "no form here\n")


mailbox = []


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
                mailbox.append(message)
                self.reply("250 kept")
            elif verb == b"QUIT":
                self.reply("221 bye")
                return
            else:
                self.reply("250 ok")


class Pop(socketserver.StreamRequestHandler):
    def reply(self, line):
        self.wfile.write(line.encode() + b"\r\n")

    def send_message(self, message, body_lines=None):
        self.reply("+OK")
        lines = message.split(b"\r\n")
        if lines and lines[-1] == b"":
            lines.pop()
        if body_lines is not None:
            blank = lines.index(b"") if b"" in lines else len(lines)
            lines = lines[:blank + 1 + body_lines]
        for line in lines:
            self.wfile.write((b"." if line.startswith(b".") else b"") + line + b"\r\n")
        self.wfile.write(b".\r\n")

    def handle(self):
        deleted = set()
        self.reply("+OK example.test")
        while True:
            line = self.rfile.readline()
            if not line:
                return
            words = line.decode().split()
            verb = words[0].upper() if words else ""
            number = int(words[1]) if len(words) > 1 and words[1].isdigit() else 0
            known = 0 < number <= len(mailbox) and number not in deleted
            if verb == "STAT":
                self.reply("+OK %d %d" % (len(mailbox), sum(len(m) for m in mailbox)))
            elif verb == "RETR" and known:
                self.send_message(mailbox[number - 1])
            elif verb == "TOP" and known:
                self.send_message(mailbox[number - 1], int(words[2]) if len(words) > 2 else 0)
            elif verb == "DELE" and known:
                deleted.add(number)
                self.reply("+OK deleted")
            elif verb == "QUIT":
                for n in sorted(deleted, reverse=True):
                    del mailbox[n - 1]
                self.reply("+OK bye")
                return
            elif verb in ("RETR", "TOP", "DELE"):
                self.reply("-ERR no such message")
            else:
                self.reply("+OK")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class MailServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    web_port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    mail_port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    pop_port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    web = Server(("127.0.0.1", web_port), Handler)
    mail = MailServer(("127.0.0.1", mail_port), Mail)
    pop = MailServer(("127.0.0.1", pop_port), Pop)
    threading.Thread(target=mail.serve_forever, daemon=True).start()
    threading.Thread(target=pop.serve_forever, daemon=True).start()
    print("Serving HTTP on 127.0.0.1 port %d, SMTP port %d, POP3 port %d"
          % (web.server_address[1], mail.server_address[1], pop.server_address[1]), flush=True)
    web.serve_forever()


main()
