-- The quiz server's tables as the tests need them: the quiz table and its
-- words, which the server owns, and the sixteen tables the reader's rows go
-- into. Every row gets its identifier from the server ("server_id").

CREATE TABLE results (
    server_id serial PRIMARY KEY,
    name text, author text, moreinfo text,
    point_display_option integer, deduct_wrong_amount double precision, deduct_wrong_type integer,
    do_deduct_wrong boolean, give_random_order boolean, hide_desktop boolean, mc_random boolean,
    only_show_score boolean, time_limit_period integer, time_limit integer, require_to_finish boolean,
    show_students_results boolean, use_word_bank boolean, wb_also_include_more boolean,
    wb_clicking boolean, wb_include_mc boolean, wb_use_fill_blank boolean,
    list_name text, quiz_type integer, current_status integer, list_password_option integer,
    updateemail text, creationdate text, creator text
);

CREATE TABLE words (
    server_id serial PRIMARY KEY,
    results_id integer NOT NULL REFERENCES results,
    word text NOT NULL
);

CREATE TABLE questions (
    server_id serial PRIMARY KEY,
    results_id integer NOT NULL REFERENCES results,
    idx integer NOT NULL,
    question_type integer NOT NULL,
    question text, styled_question text,
    essay_is_single_line boolean, true_false_answer integer, mc_correct_answer integer,
    point_value double precision,
    ta_correct_answer text, ta_answer_type integer,
    nm_correct_answer double precision, nm_calculator_type integer,
    nm_full_allow double precision, nm_full_allow_is_percent boolean, nm_full_allow_range_type integer,
    nm_partial_do_allow boolean, nm_partial_award_amt double precision, nm_partial_award_type integer,
    nm_partial_allow double precision, nm_partial_allow_is_percent boolean, nm_partial_allow_range_type integer,
    wrong_answer_explanation text
);

CREATE TABLE choices (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    idx integer NOT NULL,
    choice_text text, styled_choice_text text
);

CREATE TABLE matches (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    idx integer NOT NULL,
    match1_text text, match2_text text
);

CREATE TABLE additionaltaanswers (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    additional_answer text
);

CREATE TABLE selectcorrectanswers (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    correct_index integer NOT NULL
);

CREATE TABLE surveychoices (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    idx integer NOT NULL,
    choice_text text
);

-- An attachment belongs to a question or to the quiz itself.
CREATE TABLE fileresources (
    server_id serial PRIMARY KEY,
    question_id integer REFERENCES questions,
    results_id integer REFERENCES results,
    rtype integer NOT NULL,
    name text, filename text, filedata bytea,
    CHECK ((question_id IS NULL) <> (results_id IS NULL))
);

CREATE TABLE textresources (
    server_id serial PRIMARY KEY,
    question_id integer REFERENCES questions,
    results_id integer REFERENCES results,
    rtype integer NOT NULL,
    name text, textdata text,
    CHECK ((question_id IS NULL) <> (results_id IS NULL))
);

-- "status" and "browser_user_id" are kept by the server; the reader's rows
-- leave them to their defaults.
CREATE TABLE resultsstudents (
    server_id serial PRIMARY KEY,
    results_id integer NOT NULL REFERENCES results,
    name text, id text, email text, thepassword text, ldap_distinguished_name text,
    timetaken timestamp without time zone,
    gradernotes text,
    status integer NOT NULL DEFAULT 0,
    browser_user_id text
);

CREATE TABLE answergiven (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    student_id integer NOT NULL REFERENCES resultsstudents,
    mc_answer_given integer, ta_answer_given text,
    tg_answer_given text, tg_notes text, tg_points double precision,
    tf_answer_given integer, match1 integer, match2 integer,
    select_answer_given integer, nm_answer_given text, sv_answer_given integer
);

CREATE TABLE forcecorrect (
    server_id serial PRIMARY KEY,
    question_id integer NOT NULL REFERENCES questions,
    student_id integer NOT NULL REFERENCES resultsstudents,
    force_correct integer NOT NULL
);

CREATE TABLE liststudents (
    server_id serial PRIMARY KEY,
    results_id integer NOT NULL REFERENCES results,
    name text, id text, email text, thepassword text
);

CREATE TABLE serverlists (
    server_id serial PRIMARY KEY,
    name text
);

CREATE TABLE serverliststudents (
    server_id serial PRIMARY KEY,
    list_id integer NOT NULL REFERENCES serverlists,
    name text, id text, email text, thepassword text
);

CREATE TABLE ldapinfo (
    server_id serial PRIMARY KEY,
    results_id integer NOT NULL REFERENCES results,
    name_option integer, require_authentication boolean, search_base text, search_scope integer,
    server_address text, server_port integer, user_id_attribute text, use_ssl boolean
);

CREATE TABLE evaluationentry (
    server_id serial PRIMARY KEY,
    results_id integer NOT NULL REFERENCES results,
    min_score double precision,
    message text
);
