"""Journals of tests against the sample questions, written as the program
writes them, for the checks of what the report makes of them."""

# The sample's right answers, question 1 to 10.
KEY = "3214231423"


def grade(answers):
    """What the program gives: 5 points a right answer and 2 a wrong one, the total divided by 10."""
    right = sum(a == k for a, k in zip(answers, KEY))
    return (5 * right + 2 * (10 - right)) // 10


def journal_bytes(tests):
    """A run per test; a test whose name is None was left unfinished after its answers."""
    lines = []
    for name, answers in tests:
        lines += ["---------------------------", "№ вопроса    -   ответ"]
        lines += [f" {n}      {a}" for n, a in enumerate(answers, 1)]
        if name is not None:
            lines += ["Окончательный результат", f"{name} {grade(answers)} "]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")
