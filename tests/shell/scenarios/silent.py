# Never answers.
def handle(request, ctx):
    return []
