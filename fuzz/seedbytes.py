"""Bytes of the reader's files built item by item, independently of the
reader's code, for the scripts that write the fuzz targets' seed corpora."""
import base64
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
# The cipher key text the reader uses when no setting changes it.
KEY_TEXT = "PiG0aD5zmjIN0aVJjhl9TE52TKV7kbAhtMPLSjh7YiIdaA9qGGjtZJx59OqQZls7"


def encrypt(plain: bytes) -> bytes:
    """The enciphered form of a string: Base64 in lines of 76, XOR with the
    key digest's hexadecimal characters, written as upper-case hex pairs."""
    if not plain:
        return b""
    b64 = base64.b64encode(plain)
    b64 = b"\n".join(b64[i:i + 76] for i in range(0, len(b64), 76))
    digest = hashlib.md5(base64.b64decode(KEY_TEXT)).hexdigest().encode()
    return bytes(c ^ digest[i % 32] for i, c in enumerate(b64)).hex().upper().encode()


def pstring(b: bytes) -> bytes:
    """A string behind its one-byte length."""
    return bytes([len(b)]) + b


class Packets:
    """A run of packets, behind a header string when one is given. With
    enciphered, the strings of every packet but the question attachments
    (163 to 167) are enciphered."""

    def __init__(self, header=None, enciphered=False):
        self.enciphered = enciphered
        self.data = bytearray()
        if header is not None:
            self.pstring(header)

    def s(self, text: bytes, code: int) -> bytes:
        return encrypt(text) if self.enciphered and not 163 <= code <= 167 else text

    def pstring(self, b: bytes):
        self.data += pstring(b)

    def super_pstring(self, b: bytes):
        self.data += struct.pack(">d", float(len(b))) + b

    def head(self, code, kind):
        self.data += struct.pack(">ib", code, kind)

    def boolean(self, code, v):
        self.head(code, 0)
        self.data += bytes([1 if v else 0])
        return self

    def byte(self, code, v):
        self.head(code, 1)
        self.data += struct.pack(">b", v)
        return self

    def string(self, code, text):
        self.head(code, 2)
        self.pstring(self.s(text, code))
        return self

    def record(self, code, a=b"", b=b"", c=b"", d=b""):
        self.head(code, 3)
        self.pstring(self.s(a, code))
        self.pstring(self.s(b, code))
        self.super_pstring(self.s(c, code))
        self.super_pstring(self.s(d, code))
        self.data += bytes(8 * 18)
        return self

    def other(self, code, kind):
        """A packet head of any kind with nothing behind it."""
        self.head(code, kind)
        return self

    def raw(self, b: bytes):
        self.data += b
        return self


def write_corpus(target, seeds):
    """Writes each (name, bytes) of seeds as a file of corpus/<target>/."""
    out = os.path.join(HERE, "corpus", target)
    os.makedirs(out, exist_ok=True)
    for name, data in seeds:
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
