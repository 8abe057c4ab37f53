// PLACEHOLDER: the evaluator's public face, filled in by the evaluator work.
