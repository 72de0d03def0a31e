# python3 read_mail.py MAIL OUT: reads the mail file MAIL as a mail program would, with Python's own
# parser (the email package under policy.default), and writes what it finds to OUT, one line each:
# "subject" and the decoded subject, then for every part that is not itself multipart either "text",
# its content type and its text decoded by its charset (as a JSON string), or "file", its content
# type, its file name and its size in bytes.
import json
import sys
from email import message_from_binary_file, policy

source, target = sys.argv[1], sys.argv[2]
with open(source, "rb") as f:
    message = message_from_binary_file(f, policy=policy.default)
lines = ["subject " + str(message["subject"])]
for part in message.walk():
    if part.is_multipart():
        continue
    content = part.get_content()
    if isinstance(content, str):
        lines.append("text %s %s" % (part.get_content_type(), json.dumps(content, ensure_ascii=False)))
    else:
        lines.append("file %s %s %d" % (part.get_content_type(), part.get_filename(), len(content)))
with open(target, "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
