"""An FTP server on the loopback address for the upload tests (pyftpdlib).

Arguments: the folder it serves, the user and the password, and
optionally "odd" for a server that words every reply its own way (only
the reply codes stay). Prints "PORT <n>" once it listens.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class OddHandler(FTPHandler):
    # Replies whose text clients read (addresses, the current folder) keep it.
    KEEP = ("227", "229", "257", "211", "214")

    def respond(self, resp, logfun=None):
        code = resp[:3]
        if len(resp) > 3 and resp[3] == " " and "\n" not in resp and code not in self.KEEP:
            resp = code + " Righty-ho, as you wish"
        super().respond(resp, logfun) if logfun else super().respond(resp)


def main():
    root, user, password = sys.argv[1:4]
    odd = len(sys.argv) > 4 and sys.argv[4] == "odd"
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = OddHandler if odd else FTPHandler
    handler.authorizer = authorizer
    handler.banner = "Welcome, odd one" if odd else "ready"
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
