#!/usr/bin/env python3
"""Makes the mails of the mail tests in a folder, as the programs that people send mail with
write them: NAME.eml, and beside it NAME.want/ holding each file that its Base64 parts must give,
under the name it must have, with the exact bytes. The list of NAMEs goes to the file "cases".
Usage: make_mails.py FOLDER"""

import base64
import os
import random
import subprocess
import sys
from email.message import EmailMessage
from email.mime.application import MIMEApplication
from email.mime.base import MIMEBase
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email import encoders
from email.policy import SMTP

folder = sys.argv[1]
cases = []
rand = random.Random(28)


def some_bytes(size):
    return bytes(rand.getrandbits(8) for _ in range(size))


def case(name, mail_bytes, want):
    """want: [(file name, bytes)], in any order."""
    with open(os.path.join(folder, name + ".eml"), "wb") as f:
        f.write(mail_bytes)
    wanted = os.path.join(folder, name + ".want")
    os.makedirs(wanted, exist_ok=True)
    for file_name, data in want:
        with open(os.path.join(wanted, file_name), "wb") as f:
            f.write(data)
    cases.append(name)


def headed(message, subject):
    message["From"] = "Ann <ann@example.org>"
    message["To"] = "bob@example.org"
    message["Subject"] = subject
    return message


# Two attachments beside a text, as a mail program writes them (CR LF line ends).
report, photo = some_bytes(5000), b"\x89PNG\r\n\x1a\n" + some_bytes(700)
m = headed(EmailMessage(), "two attachments")
m.set_content("Dear Bob,\nboth files.\n")
m.add_attachment(report, maintype="application", subtype="pdf", filename="report.pdf")
m.add_attachment(photo, maintype="image", subtype="png", filename="photo.png")
case("python_two", m.as_bytes(policy=SMTP), [("report.pdf", report), ("photo.png", photo)])

# Multiparts inside multiparts, a name in RFC 2231's form (non-ASCII) and one in RFC 2047's
# encoded words, the form older mail programs write.
inline, resume, legacy = some_bytes(1500), "résumé, naïve\n".encode(), some_bytes(64)
outer = headed(MIMEMultipart("mixed"), "nested")
alternative = MIMEMultipart("alternative")
alternative.attach(MIMEText("plain", "plain"))
related = MIMEMultipart("related")
related.attach(MIMEText("<p>html</p>", "html"))
image = MIMEBase("image", "gif")
image.set_payload(inline)
encoders.encode_base64(image)
image.add_header("Content-ID", "<img1>")
related.attach(image)
alternative.attach(related)
outer.attach(alternative)
named = MIMEApplication(resume, "octet-stream")
named.add_header("Content-Disposition", "attachment", filename=("utf-8", "", "naïve résumé.txt"))
outer.attach(named)
old = MIMEApplication(legacy, "octet-stream")
old.replace_header("Content-Type", 'application/octet-stream; name="=?UTF-8?B?' +
                   base64.b64encode("Übersicht.bin".encode()).decode() + '?="')
outer.attach(old)
case("python_nested", outer.as_bytes(),
     [("part-1.gif", inline), ("naïve résumé.txt", resume), ("Übersicht.bin", legacy)])

# Names that try to leave the folder, to pass for another, to hide, or to be too long; a name
# given twice; and a part that is not Base64 (quoted-printable), which is no file.
evil = headed(MIMEMultipart("mixed"), "hostile names")
long_name = "l" * 300 + ".txt"
hostile = [
    ("../../x", b"up and out\n", "x"),
    ("r\u202egnp.exe", b"not a picture\n", "rgnp.exe"),
    (".bashrc", b"hidden\n", "bashrc"),
    ("a\u0007b\u200bc\ufeff.txt", b"bell\n", "abc.txt"),
    ("C:\\Users\\ann\\win.doc", b"windows path\n", "win.doc"),
    (long_name, b"long\n", "l" * 251 + ".txt"),
    ("same.txt", b"first\n", "same.txt"),
    ("same.txt", b"second\n", "same-2.txt"),
    ("..", b"dots\n", "part-9"),
]
for given, data, _ in hostile:
    part = MIMEApplication(data, "octet-stream")
    part.add_header("Content-Disposition", "attachment", filename=given)
    evil.attach(part)
quoted = MIMEText("not base64 = at all", "plain")
quoted.replace_header("Content-Transfer-Encoding", "quoted-printable")
quoted.add_header("Content-Disposition", "attachment", filename="quoted.txt")
evil.attach(quoted)
case("python_hostile", evil.as_bytes(), [(want, data) for _, data, want in hostile])

# A mail attached to a mail: the attached one's attachment is a part too.
inner_data = some_bytes(333)
inner = headed(EmailMessage(), "inner")
inner.set_content("inside")
inner.add_attachment(inner_data, maintype="application", subtype="zip", filename="inner.zip")
wrapper = headed(EmailMessage(), "Fwd: inner")
wrapper.set_content("see attached")
wrapper.add_attachment(inner)
case("python_attached_message", wrapper.as_bytes(), [("inner.zip", inner_data)])

# A part larger than the codec's blocks, read ahead on a helper thread, between two others: each
# ends exactly where its text ends in the mail.
large = rand.randbytes(8 << 20)
big = headed(EmailMessage(), "large")
big.set_content("large")
big.add_attachment(b"before", maintype="application", subtype="octet-stream", filename="a.bin")
big.add_attachment(large, maintype="application", subtype="octet-stream", filename="large.bin")
big.add_attachment(b"after", maintype="application", subtype="octet-stream", filename="z.bin")
case("python_large", big.as_bytes(policy=SMTP),
     [("a.bin", b"before"), ("large.bin", large), ("z.bin", b"after")])

# A mail that is one Base64 body, no multipart, with LF line ends.
body = some_bytes(100)
single = ("From: ann@example.org\nSubject: one\nMIME-Version: 1.0\n"
          "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n" +
          base64.encodebytes(body).decode()).encode()
case("single_body", single, [("part-1", body)])

# mpack's mails: its boundary "-", a description part, a name with U+202E as raw UTF-8.
work = os.path.join(folder, "mpack-files")
os.makedirs(work, exist_ok=True)
jpeg = b"\xff\xd8\xff\xe0" + some_bytes(3000)
trick_name = "r\u202egnp.exe"
trick = b"hello from mpack\n"
with open(os.path.join(work, "photo.jpg"), "wb") as f:
    f.write(jpeg)
with open(os.path.join(work, trick_name), "wb") as f:
    f.write(trick)
with open(os.path.join(work, "description"), "w") as f:
    f.write("Here they are.\n")
for name, given, data, want in [("mpack_photo", "photo.jpg", jpeg, "photo.jpg"),
                                ("mpack_trick", trick_name, trick, "rgnp.exe")]:
    out = os.path.join(work, name)
    subprocess.run(["mpack", "-s", "files", "-d", "description", "-o", out, given], cwd=work,
                   check=True)
    with open(out, "rb") as f:
        case(name, f.read(), [(want, data)])

with open(os.path.join(folder, "cases"), "w") as f:
    f.write("\n".join(cases) + "\n")
