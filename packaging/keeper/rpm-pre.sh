getent group proverka > /dev/null || groupadd --system proverka
